#include "foundation/text/cmd_line_parse.h"

#include "foundation/text/reg_ex.h"
#include "foundation/text/strings.h"

namespace mivo {
namespace {

constexpr wchar_t kPairPattern[] = LR"re((/[^\s=]+)\s*=("[^"]*(?:""[^"]*)*"|\S*))re";

std::wstring NormalKey(std::wstring key) {
    for (wchar_t& c : key) {
        if (c >= L'A' && c <= L'Z') {
            c += L'a' - L'A';
        }
    }
    return key;
}

std::wstring Unquoted(const std::wstring& value) {
    std::wstring text = TrimChars(value, L"\"");
    if (value.starts_with(L'"') && value.ends_with(L'"')) {
        ReplaceAll(text, L"\"\"", L"\"");
    }
    return text;
}

} // namespace

CCmdLineParse::CCmdLineParse(int count, const wchar_t* const* arguments) {
    for (int i = 1; i < count; ++i) {
        commandLine_.append(i > 1 ? L" " : L"").append(arguments[i]);
    }
}

bool CCmdLineParse::parse(const std::wstring& text) {
    pairs_.clear();
    std::vector<CRegEx<std::wstring>::Match> matches;
    if (!CRegEx<std::wstring>().fetchAll(matches, kPairPattern, text)) {
        setErrText(L"Err:无法解析命令行参数\r\n%s", text.c_str());
        return false;
    }
    for (const auto& match : matches) {
        pairs_[NormalKey(match[1])] = match[2];
    }
    return true;
}

bool CCmdLineParse::get(const std::wstring& key, std::wstring& value) const {
    const auto pair = pairs_.find(NormalKey(key));
    if (key.empty() || pair == pairs_.end()) {
        return false;
    }
    value = Trim(Unquoted(pair->second));
    return true;
}

void CCmdLineParse::build(std::wstring& text) const {
    text.clear();
    for (const std::wstring& argument : buildArguments()) {
        text.append(text.empty() ? L"" : L" ").append(argument);
    }
}

std::vector<std::wstring> CCmdLineParse::buildArguments() const {
    std::vector<std::wstring> arguments;
    for (const auto& [key, value] : pairs_) {
        std::wstring escaped = Unquoted(value);
        arguments.push_back(key + L"=\"" + ReplaceAll(escaped, L"\"", L"\"\"") + L'"');
    }
    return arguments;
}

} // namespace mivo
