#pragma once

#include "online/pages/dlg_web_frame.h"

namespace mivo {

/// The base of a dialog that shows the page at a fixed address. It ends with IDCANCEL.
class SDlgWebBase : public SDlgWebFrame {
protected:
    explicit SDlgWebBase(std::wstring address) : SDlgWebFrame("-1,-1") { address_ = std::move(address); }

    void OnInitDialog() override { LoadUrl(true); }
    void Reload() override { LoadUrl(true); }

    void LoadUrl(bool withLoadingView) {
        if (withLoadingView) {
            ShowErrorView(false);
            ShowLoadingView(true);
            CenterWindow();
        }
        LoadPage();
    }
};

} // namespace mivo
