#pragma once

#include <atomic>

#include "online/ads/advertise_mgr_loader.h"
#include "platform/messages/message.h"

namespace mivo {

namespace SOUI {
class SWkeWebkit;
}

class CBLLAdvertiseUI;

class IBLLAdvertiseUI {
public:
    /// Before each click is handed to the bridge's manager.
    virtual void OnAdClick(CBLLAdvertiseUI& bridge) = 0;

protected:
    ~IBLLAdvertiseUI() = default;
};

/// The bridge between the ad page and the ad library. The page calls adClick(address, id, name); the library's
/// statuses go to the host window as a CopyDataCommand that calls the page's adStatus(text).
class CBLLAdvertiseUI : public IBLLAdvertiseMgrInterface {
public:
    CBLLAdvertiseUI();
    virtual ~CBLLAdvertiseUI();

    void SetWebView(SOUI::SWkeWebkit* view) { view_ = view; }
    SOUI::SWkeWebkit* GetWebView() const { return view_; }
    void SetHostWnd(WindowHandle host) { host_ = host; }
    void SetOwner(IBLLAdvertiseUI* owner) { owner_ = owner; }
    IBLLAdvertiseMgr& GetManager() const { return loader_.GetManager(); }

    bool BindJs();
    /// Any thread. Returns when the host has handled the script.
    void OnStatus(const std::wstring& status) override;

private:
    SOUI::SWkeWebkit* view_ = nullptr;
    std::atomic<WindowHandle> host_ = WindowHandle::None;
    IBLLAdvertiseUI* owner_ = nullptr;
    CBLLAdvertiseMgrLoader loader_;
};

} // namespace mivo
