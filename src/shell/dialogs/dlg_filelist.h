#pragma once

#include "features/files/filelist_view.h"
#include "online/ads/bll_recommend.h"
#include "uikit/windows/dlg_base_wnd.h"

namespace mivo {

/// The window that lists the recordings. It is created once, and closing only hides it.
class SDlgFilelist final : public SOUI::SDlgBaseWnd, public IFilelistView {
public:
    SDlgFilelist();
    ~SDlgFilelist() override;

    void SetMainWnd(WindowHandle window) { mainWindow_ = window; }
    /// Showing drops the entries whose files are gone, and brings the window to the front.
    void ShowList(bool show);
    void UpdatePage() override;

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    SOUI::SHostWnd& GetWindow() override { return *this; }
    std::optional<Removal> AskRemoval() override;
    bool RunRenameDialog(CRecordFileInfo& entry) override;
    void RunRecommendDialog() override;
    void CloseRecommendDialog() override;

    void AttachAdapter();
    void DetachAdapter();
    void OnGoRecord();

    WindowHandle mainWindow_ = WindowHandle::None;
    CbllRecommend recommendations_;
};

} // namespace mivo
