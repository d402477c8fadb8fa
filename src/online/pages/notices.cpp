#include "online/pages/notices.h"

#include "online/service/srv_product.h"
#include "platform/desktop/launcher.h"
#include "platform/kit/translator.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

void ShowNotice(const std::wstring& text, WindowHandle owner) {
    SOUI::SDlgTipChina(SOUI::Translate(L"提示"), SOUI::Translate(L"确认"), {}).AddLine(text).DoModal(owner);
}

bool OpenPageOrDefault(WindowHandle owner, const std::wstring& address, const std::wstring& defaultAddress) {
    if (address.empty() && defaultAddress.empty()) {
        ShowNotice(SOUI::Translate(L"尚未配置该页面的网址。"), owner);
        return false;
    }
    return desktop::OpenWebAddress(address.empty() ? defaultAddress : address);
}

std::wstring GetSitePageUrl(const std::wstring& path) {
    const std::wstring site = GetServiceConfig().GetBaseAddress(ServiceAddress::Web);
    return site.empty() ? site : site + path;
}

} // namespace mivo
