#pragma once

#include "online/ads/advertise_ui.h"
#include "uikit/windows/ctrl_part.h"

namespace mivo {

/// The main window's bottom bar: the version, the update button, the ad area and the links to the web site.
class SPartBottom : public SOUI::ISCtrlPartHandler, private IBLLAdvertiseUI {
public:
    SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SPartBottom(host, part, true) {}

    void OnInit() override;
    void OnCommand(int /*notifyCode*/, int /*id*/) override {}
    MessageResult OnHostMessage(const Message& message) override;
    void OnCopyData(const Message& message) override;

protected:
    SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, bool showAd)
        : ISCtrlPartHandler(host, part), showAd_(showAd) {}

private:
    void InitAdView();
    void RefreshUpdateButton() const;
    void OnAdClick(CBLLAdvertiseUI& bridge) override;
    void OnBtnWeb() const;
    void OnBtnCustomer() const;
    void OnBtnUpdate() const;

    bool showAd_;
    CBLLAdvertiseUI adBridge_;
};

/// The bottom bar without an ad area, for the layout "part_main_bottom_ovs".
class SPartBottomOvs : public SPartBottom {
public:
    SPartBottomOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SPartBottom(host, part, false) {}
};

} // namespace mivo
