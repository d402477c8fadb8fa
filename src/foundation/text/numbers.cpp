#include "foundation/text/numbers.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <limits>

namespace mivo {
namespace {

locale_t PlainLocale() {
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", nullptr);
    return plain;
}

} // namespace

int ParseInt(const std::wstring& text) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(ParseInt64(text), Limits::min(), Limits::max()));
}

std::int64_t ParseInt64(const std::wstring& text, int base) {
    return wcstoll_l(text.c_str(), nullptr, base, PlainLocale());
}

double ParseDouble(const std::wstring& text) {
    return wcstod_l(text.c_str(), nullptr, PlainLocale());
}

} // namespace mivo
