#include "online/pages/page_address.h"

#include "features/settings/file_output_argument.h"
#include "foundation/data/base64_ex.h"
#include "foundation/text/format.h"
#include "online/service/srv_product.h"
#include "platform/kit/application.h"
#include "platform/kit/text.h"
#include "resources/resource_index.h"
#include "uikit/windows/theme.h"

namespace mivo {
namespace {

/// A string literal of JavaScript, and with a double quote also of JSON.
std::wstring Quoted(std::wstring_view text, wchar_t quote) {
    constexpr wchar_t kLineSeparator = 0x2028;
    constexpr wchar_t kParagraphSeparator = 0x2029;
    std::wstring literal(1, quote);
    for (const wchar_t character : text) {
        if (character == quote || character == L'\\') {
            literal += {L'\\', character};
        } else if (character < L' ' || character == kLineSeparator || character == kParagraphSeparator) {
            literal += FormatWString(L"\\u%04x", static_cast<int>(character));
        } else {
            literal += character;
        }
    }
    return literal + quote;
}

std::wstring BuildBundledAboutPageUrl() {
    const auto load = [](std::string_view resource) {
        return SOUI::ToQString(SOUI::SApplication::Instance().GetResources().LoadBytes(resource).value_or(""));
    };
    const std::pair<const char*, std::wstring> texts[] = {
        {"{theme}", GetThemeName()},
        {"{name}", kProductName},
        {"{version}", SOUI::Translate(L"版本号：v") + kVersionName},
        {"{summary}", SOUI::Translate(L"录下麦克风和电脑里的每一个声音")},
        {"{sources}", SOUI::Translate(L"麦克风与系统声音")},
        {"{formats}", SOUI::Translate(L"13 种音频格式")},
        {"{schedule}", SOUI::Translate(L"定时与分段录音")},
        {"{credits}", SOUI::Translate(L"基于 Qt、FFmpeg、PortAudio 等开源软件构建")},
        {"{close}", SOUI::Translate(L"关闭")},
    };
    QString page = load(ResourceIndex::HTML::about).replace("{logo}", load(ResourceIndex::ICON::ICON_LOGO));
    for (const auto& [field, text] : texts) {
        page.replace(field, SOUI::ToQString(text).toHtmlEscaped());
    }
    return L"data:text/html;charset=utf-8;base64," + CBase64Ex::EncodeText(page.toStdWString());
}

} // namespace

std::wstring BuildPageUrl(ServiceAddress service, const std::wstring& path, PageParameters parameters) {
    parameters.emplace_back(L"dev", L"soui");
    std::wstring json;
    for (const auto& [key, value] : parameters) {
        json += (json.empty() ? L'{' : L',') + Quoted(key, L'"') + L':' + Quoted(value, L'"');
    }
    return GetServiceConfig().BuildUrl(json + L'}', path, GetServiceConfig().GetBaseAddress(service));
}

std::wstring BuildAboutPageUrl() {
    const std::wstring address = BuildPageUrl(ServiceAddress::Web, L"Index/UserLogin/About?",
                                              {{L"u_id", GetServiceConfig().GetUserId()}, {L"theme", GetThemeName()}});
    return address.empty() ? BuildBundledAboutPageUrl() : address;
}

std::wstring BuildAdStatusScript(std::wstring_view status) {
    return L"adStatus(" + Quoted(status, L'\'') + L')';
}

} // namespace mivo
