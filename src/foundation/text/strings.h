#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mivo {

/// Flags of ChangeCase. Every value but kLowerCase gives upper case.
inline constexpr int kUpperCase = 0;
inline constexpr int kLowerCase = 1;

/// Follows Unicode, whatever the locale. The narrow form reads UTF-8.
std::wstring ChangeCase(std::wstring text, int flag);
std::string ChangeCase(const std::string& text, int flag);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

/// An empty `what` replaces nothing, here and in the two that follow.
std::wstring ReplaceFirst(std::wstring text, const std::wstring& what, const std::wstring& with);
/// Searches on after each replacement.
std::wstring& ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with);
/// Replaces until `what` no longer occurs. A `with` that holds `what` would never get there, and changes nothing.
std::wstring& ReplaceAllRepeated(std::wstring& text, const std::wstring& what, const std::wstring& with);

/// Strips the characters of the set from both ends.
std::wstring TrimChars(std::wstring_view text, std::wstring_view set);
/// Strips blanks, then tabs, then carriage returns, then line feeds: one pass each, so a blank behind a tab stays.
std::wstring Trim(std::wstring text);
std::string TrimCharsA(const std::string& text, const std::string& set);
std::string TrimA(const std::string& text);

/// Appends the pieces between separators, empty ones included, and the rest after the last unless that is empty.
/// An empty separator cuts nothing.
void SplitText(std::wstring_view text, std::wstring_view separator, std::vector<std::wstring>& pieces, bool trim);

/// Appends the text in pieces of that length; the last may be shorter. A length of 0 cuts nothing.
void SplitByLength(std::wstring_view text, std::size_t length, std::vector<std::wstring>& pieces);

/// Whether the text holds a blank, a tab, a carriage return or a line feed.
bool ContainsWhitespace(std::wstring_view text);

} // namespace mivo
