#pragma once

#include "foundation/ui/wnd_subclass.h"
#include "uikit/windows/dlg_base_wnd.h"

namespace mivo {

/// A small window that asks for a five-star rating. Its opener creates it and sends it WM_INITDIALOG. The object
/// frees itself when its window is gone.
class SDlgInviteComment : public SOUI::SDlgBaseWnd {
public:
    /// Null once the user has closed the invitation: it is not to be shown again.
    static SDlgInviteComment* GetInstance();

    SDlgInviteComment();

    /// Before WM_INITDIALOG. The second text is shown.
    void SetTexts(std::wstring first, std::wstring second);
    /// Keeps the invitation in that window's lower right corner; None ends that.
    void FollowWindow(WindowHandle owner);

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void OnInitDialog();
    void MoveToCornerOf(WindowHandle owner);

    CWndSubclass ownerHook_;
    std::wstring firstText_;
    std::wstring secondText_;
};

} // namespace mivo
