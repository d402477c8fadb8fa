#include "platform/kit/diagnostics.h"

#include <QLoggingCategory>
#include <string>

namespace mivo::SOUI {

void ReportProblem(std::initializer_list<std::string_view> pieces) {
    static const QLoggingCategory category(kLogCategory);
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    qCWarning(category, "%s", text.c_str());
}

} // namespace mivo::SOUI
