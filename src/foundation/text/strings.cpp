#include "foundation/text/strings.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

constexpr std::wstring_view kWhitespace = L" \t\r\n";

wchar_t WithCase(wchar_t character, int flag) {
    static const locale_t unicode = [] {
        const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    const auto code = std::char_traits<wchar_t>::to_int_type(character);
    return static_cast<wchar_t>(flag == kLowerCase ? towlower_l(code, unicode) : towupper_l(code, unicode));
}

} // namespace

std::wstring ChangeCase(std::wstring text, int flag) {
    for (wchar_t& character : text) {
        character = WithCase(character, flag);
    }
    return text;
}

std::string ChangeCase(const std::string& text, int flag) {
    return WideToAnsi(ChangeCase(AnsiToWide(text), flag));
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(a, b,
                              [](wchar_t x, wchar_t y) { return WithCase(x, kUpperCase) == WithCase(y, kUpperCase); });
}

std::wstring ReplaceFirst(std::wstring text, const std::wstring& what, const std::wstring& with) {
    if (const std::size_t at = text.find(what); !what.empty() && at != std::wstring::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

std::wstring& ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    if (what.empty()) {
        return text;
    }
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

std::wstring& ReplaceAllRepeated(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    if (with.find(what) != std::wstring::npos) {
        return text;
    }
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what)) {
        text.replace(at, what.size(), with);
    }
    return text;
}

std::wstring TrimChars(std::wstring_view text, std::wstring_view set) {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::wstring_view::npos) {
        return {};
    }
    return std::wstring(text.substr(first, text.find_last_not_of(set) - first + 1));
}

std::wstring Trim(std::wstring text) {
    for (const wchar_t kind : kWhitespace) {
        text = TrimChars(text, {&kind, 1});
    }
    return text;
}

std::string TrimCharsA(const std::string& text, const std::string& set) {
    return WideToAnsi(TrimChars(AnsiToWide(text), AnsiToWide(set)));
}

std::string TrimA(const std::string& text) {
    return WideToAnsi(Trim(AnsiToWide(text)));
}

void SplitText(std::wstring_view text, std::wstring_view separator, std::vector<std::wstring>& pieces, bool trim) {
    while (!text.empty()) {
        std::wstring piece(text.substr(0, separator.empty() ? text.size() : text.find(separator)));
        text.remove_prefix(std::min(text.size(), piece.size() + separator.size()));
        pieces.push_back(trim ? Trim(std::move(piece)) : std::move(piece));
    }
}

void SplitByLength(std::wstring_view text, std::size_t length, std::vector<std::wstring>& pieces) {
    do {
        text.remove_prefix(pieces.emplace_back(text.substr(0, length == 0 ? text.npos : length)).size());
    } while (!text.empty());
}

bool ContainsWhitespace(std::wstring_view text) {
    return text.find_first_of(kWhitespace) != std::wstring_view::npos;
}

} // namespace mivo
