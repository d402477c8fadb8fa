#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/system/unite_base.h"

namespace mivo {

/// Reads and writes command lines of the form `/key=value /other="two words"`. Keys include their slash and ignore
/// the case of A to Z. Inside quotes, a quote is written twice.
class CCmdLineParse : public CUniteBase {
public:
    CCmdLineParse() = default;

    /// Joins the arguments after the program's name with blanks, adding no quotes.
    CCmdLineParse(int count, const wchar_t* const* arguments);

    /// Replaces the pairs. False when the text holds none.
    bool parse(const std::wstring& text);
    bool parseOwn() { return parse(commandLine_); }

    /// The value without its quotes and outer blanks. False, with `value` unchanged, when there is no such key.
    bool get(const std::wstring& key, std::wstring& value) const;

    /// The key must be in lower case.
    void set(const std::wstring& key, const std::wstring& value) { pairs_[key] = value; }

    /// All pairs in key order, each value in quotes.
    void build(std::wstring& text) const;

    /// The same as one argument a pair, for starting a program. The quotes stay, so that parseOwn() there reads
    /// values with blanks whole.
    std::vector<std::wstring> buildArguments() const;

private:
    std::wstring commandLine_;
    std::map<std::wstring, std::wstring> pairs_;
};

} // namespace mivo
