#include "shell/main_window/part_bottom.h"

#include "foundation/text/encoding.h"
#include "online/ads/copy_data_command.h"
#include "online/pages/notices.h"
#include "online/pages/page_address.h"
#include "online/service/srv_product.h"
#include "online/service/update_check.h"
#include "platform/kit/host_wnd.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "shell/main_window/part_caption.h"
#include "uikit/controls/wke_webkit.h"
#include "uikit/windows/theme.h"

namespace mivo {

using namespace SOUI;

void SPartBottom::OnInit() {
    if (showAd_) {
        InitAdView();
    }
    for (const auto& [name, handler] : {std::pair{ControlName::btn_web, &SPartBottom::OnBtnWeb},
                                        {ControlName::btn_customer, &SPartBottom::OnBtnCustomer},
                                        {ControlName::btn_update, &SPartBottom::OnBtnUpdate}}) {
        if (SWindow* button = FindChildByName(name)) {
            button->Subscribe<EventCmd>(std::bind_front(handler, this));
        }
    }
    if (SWindow* version = FindChildByName(ControlName::version)) {
        version->SetWindowText(Translate(L"版本号：v") + kVersionName);
    }
    RefreshUpdateButton();
}

void SPartBottom::InitAdView() {
    auto* view = dynamic_cast<SWkeWebkit*>(FindChildByName(ControlName::ui_ad));
    adBridge_.SetWebView(view);
    adBridge_.SetHostWnd(GetHost()->GetHwnd());
    adBridge_.SetOwner(this);
    adBridge_.BindJs();
    if (!view) {
        return;
    }
    view->Subscribe<EventWkeNotify>([view](EventWkeNotify& event) {
        if (event.code == WkeNotifyCode::kLoaded || event.code == WkeNotifyCode::kFailed) {
            view->SetVisible(event.code == WkeNotifyCode::kLoaded);
        }
    });
    if (GetServiceConfig().IsAdAreaOn()) {
        view->SetAttribute("url", WideToUtf8(BuildPageUrl(ServiceAddress::Ads, L"Index/Ad/newClientAd?",
                                                          {{L"theme", GetThemeName()}})));
    }
}

void SPartBottom::RefreshUpdateButton() const {
    if (SWindow* button = FindChildByName(ControlName::btn_update)) {
        button->SetVisible(IsUpdateAvailable());
    }
}

MessageResult SPartBottom::OnHostMessage(const Message& message) {
    if (message.id == UM_SERVICE_ANSWERED) {
        RefreshUpdateButton();
    }
    return 0;
}

void SPartBottom::OnCopyData(const Message& message) {
    const auto* command = message.PayloadAs<CopyDataCommand>();
    if (command && command->code == CopyDataCommand::kRunInAdView && adBridge_.GetWebView()) {
        adBridge_.GetWebView()->RunScript(command->script);
    }
}

void SPartBottom::OnAdClick(CBLLAdvertiseUI& bridge) {
    bridge.GetManager().SetUserId(GetServiceConfig().GetUserId());
}

void SPartBottom::OnBtnWeb() const {
    OpenPageOrDefault(GetHost()->GetHwnd(), GetServiceConfig().GetProductPageUrl(), GetSitePageUrl(L"mivorec"));
}

void SPartBottom::OnBtnCustomer() const {
    OpenPageOrDefault(GetHost()->GetHwnd(), GetServiceConfig().GetValue(L"kfurl"), GetSitePageUrl(L"community"));
}

void SPartBottom::OnBtnUpdate() const {
    PostMessage(GetHost()->GetHwnd(), {WM_COMMAND, MENU_CHECK_UPDATE});
}

} // namespace mivo
