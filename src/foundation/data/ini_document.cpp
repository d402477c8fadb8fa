#include "foundation/data/ini_document.h"

#include "foundation/text/strings.h"

namespace mivo {
namespace {

constexpr std::size_t kNone = std::wstring_view::npos;

std::wstring Bare(std::wstring_view text) {
    return TrimChars(text, L" \t");
}

std::optional<std::wstring> SectionOf(const std::wstring& line) {
    const std::wstring bare = Bare(line);
    if (!bare.starts_with(L'[')) {
        return std::nullopt;
    }
    return Bare(bare.substr(0, bare.find(L']')).substr(1));
}

std::optional<std::wstring> KeyOf(const std::wstring& line) {
    const std::size_t equals = line.find(L'=');
    const std::wstring key = Bare(line.substr(0, equals));
    if (equals == kNone || key.empty() || key.starts_with(L';') || key.starts_with(L'[')) {
        return std::nullopt;
    }
    return key;
}

std::wstring ReadValue(std::wstring_view written) {
    const std::wstring value = Bare(written);
    const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == L'"' || value[0] == L'\'');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

} // namespace

IniDocument::IniDocument(const std::wstring& text)
    : lineEnd_(text.find(L'\n') != kNone && text.find(L'\r') == kNone ? L"\n" : L"\r\n") {
    SplitText(text, L"\n", lines_, false);
    for (std::wstring& line : lines_) {
        if (line.ends_with(L'\r')) {
            line.pop_back();
        }
    }
}

std::optional<std::wstring> IniDocument::Get(const std::wstring& section, const std::wstring& key) const {
    const Place place = Find(section, key);
    if (!place.keyFound) {
        return std::nullopt;
    }
    const std::wstring& line = lines_[place.line];
    return ReadValue(line.substr(line.find(L'=') + 1));
}

bool IniDocument::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    const std::wstring heading = L'[' + Bare(section) + L']';
    const std::wstring line = Bare(key) + L'=' + (ReadValue(value) == value ? value : L'"' + value + L'"');
    if ((heading + line).find_first_of(L"\r\n") != kNone || SectionOf(heading) != Bare(section) ||
        KeyOf(line) != Bare(key)) {
        return false;
    }
    const Place place = Find(section, key);
    if (place.keyFound) {
        lines_[place.line] = line;
    } else if (place.sectionFound) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.line), line);
    } else {
        lines_.insert(lines_.end(), {heading, line});
    }
    return true;
}

std::wstring IniDocument::Text() const {
    std::wstring text;
    for (const std::wstring& line : lines_) {
        text += line + lineEnd_;
    }
    return text;
}

IniDocument::Place IniDocument::Find(const std::wstring& section, const std::wstring& key) const {
    Place place;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        if (const auto name = SectionOf(lines_[index])) {
            if (place.sectionFound) {
                break;
            }
            place = {.sectionFound = EqualsNoCase(*name, Bare(section)), .line = index + 1};
        } else if (const auto lineKey = place.sectionFound ? KeyOf(lines_[index]) : std::nullopt) {
            if (EqualsNoCase(*lineKey, Bare(key))) {
                return {.sectionFound = true, .keyFound = true, .line = index};
            }
            place.line = index + 1;
        }
    }
    return place;
}

} // namespace mivo
