#include "foundation/text/reg_ex.h"

#include <boost/regex.hpp>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

/// Where any other failure is reported: one name for each flavour, whichever search failed.
template <typename String>
constexpr const wchar_t* kFunctionName = nullptr;
template <>
constexpr const wchar_t* kFunctionName<std::wstring> = L"mivo::CRegEx<std::wstring>::fetchAll";
template <>
constexpr const wchar_t* kFunctionName<std::string> = L"mivo::CRegEx<std::string>::fetch";

} // namespace

template <typename String>
auto CRegEx<String>::search(const String& pattern, const String& text, bool all) -> std::vector<Match> {
    const String& source = pattern.empty() ? defaultPattern_ : pattern;
    const String& input = text.empty() ? defaultText_ : text;
    if (source.empty() || input.empty()) {
        return {};
    }
    try {
        const boost::basic_regex<typename String::value_type> expression(source);
        std::vector<Match> matches;
        boost::match_results<typename String::const_iterator> found;
        for (auto from = input.begin(); boost::regex_search(from, input.end(), found, expression);) {
            matches.emplace_back(found.begin(), found.end());
            if (!all || found[0].second == input.end()) {
                break;
            }
            from = found[0].second + (found.length() == 0 ? 1 : 0);
        }
        return matches;
    } catch (const boost::bad_expression& error) {
        setErrText(L"fetch boost::bad_expression %s", ExceptionTextAnsi(error).c_str());
    } catch (const boost::bad_weak_ptr& error) {
        setErrText(L"fetch boost::bad_weak_ptr %s", ExceptionTextAnsi(error).c_str());
    } catch (...) {
        setErrText(L"boost::exception %s", kFunctionName<String>);
    }
    return {};
}

template <typename String>
bool CRegEx<String>::fetchAll(std::vector<Match>& matches, const String& pattern, const String& text) {
    matches = search(pattern, text, true);
    return !matches.empty();
}

template <typename String>
bool CRegEx<String>::fetch(Match& match, const String& pattern, const String& text) {
    const std::vector<Match> matches = search(pattern, text, false);
    match = matches.empty() ? Match() : matches.front();
    return !match.empty();
}

template <typename String>
String CRegEx<String>::fetchGroup(const String& pattern, const String& text, int index, const String& separator) {
    Match match;
    if (!fetch(match, pattern, text) || index < kAllGroups || index >= std::ssize(match)) {
        return {};
    }
    if (index != kAllGroups) {
        return match[static_cast<std::size_t>(index)];
    }
    String joined = match.front();
    for (std::size_t i = 1; i < match.size(); ++i) {
        joined += separator + match[i];
    }
    return joined;
}

template class CRegEx<std::string>;
template class CRegEx<std::wstring>;

} // namespace mivo
