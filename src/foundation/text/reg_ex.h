#pragma once

#include <string>
#include <vector>

#include "foundation/system/unite_base.h"

namespace mivo {

/// Searches with Perl-style patterns, for `std::string` and `std::wstring`. Nothing throws: a bad pattern gives false
/// and an error text, and no match gives false alone. An empty pattern or text stands for the default one.
template <typename String>
class CRegEx : public CUniteBase {
public:
    /// The whole match, then each group; a group that took no part is empty.
    using Match = std::vector<String>;

    static constexpr int kAllGroups = -1;

    void setDefaultText(String text) { defaultText_ = std::move(text); }
    void setDefaultPattern(String pattern) { defaultPattern_ = std::move(pattern); }

    bool fetchAll(std::vector<Match>& matches, const String& pattern, const String& text);
    bool fetch(Match& match, const String& pattern, const String& text);

    /// One string of the first match, or for kAllGroups all of them joined by the separator.
    String fetchGroup(const String& pattern, const String& text, int index, const String& separator);

private:
    std::vector<Match> search(const String& pattern, const String& text, bool all);

    String defaultText_;
    String defaultPattern_;
};

extern template class CRegEx<std::string>;
extern template class CRegEx<std::wstring>;

} // namespace mivo
