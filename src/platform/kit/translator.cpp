/*
 * Keeps translations by context and source text, together with the font that the tables ask for.
 * Tables are installed one after another, and UpdateFonts then applies the font that was named
 * last. A text without a translation comes back unchanged.
 */
#include "platform/kit/translator.h"

#include <QApplication>

#include "platform/kit/application.h"
#include "platform/kit/diagnostics.h"

namespace mivo::SOUI {

void STranslatorMgr::InstallTranslator(pugi::xml_node language) {
    if (const pugi::xml_node font = language.child("font")) {
        font_ = font.attribute("value").value();
    }
    for (const pugi::xml_node context : language.children("context")) {
        auto& messages = contexts_[context.attribute("name").value()];
        for (const pugi::xml_node message : context.children("message")) {
            // The source is resolved like any other text, so the key is the final wording and not
            // a "@string/" reference.
            messages[ResolveText(message.attribute("source").value())] =
                ResolveText(message.attribute("translation").value());
        }
    }
}

void STranslatorMgr::UpdateFonts() const {
    // Parsing starts from the current font, so properties that the table doesn't name are kept.
    if (QFont font = QApplication::font(); ParseValue(font_, font)) {
        QApplication::setFont(font);
    } else if (!font_.empty()) {
        ReportProblem({"bad font in a translation table: ", font_});
    }
}

std::wstring STranslatorMgr::Translate(std::wstring_view text, std::string_view context) const {
    // The caller's own context comes first, so its wording wins over the shared one.
    for (const std::string_view name : {context, kTextContext}) {
        if (const auto messages = contexts_.find(name); messages != contexts_.end()) {
            if (const auto found = messages->second.find(text); found != messages->second.end()) {
                return found->second;
            }
        }
    }
    return std::wstring(text);
}

std::wstring Translate(std::wstring_view text, std::string_view context) {
    return SApplication::Exists() ? SApplication::Instance().GetTranslator().Translate(text, context)
                                  : std::wstring(text);
}

} // namespace mivo::SOUI
