#pragma once

#include "foundation/ui/mgr_modal_dlg.h"
#include "uikit/windows/dlg_base_wnd.h"

namespace mivo {

/// Sent to a dialog's owner before it is masked. The payload is a `ShadowInfo*` that the owner may fill.
inline constexpr MessageId UM_GET_SHADOW_INFO = WM_USER + 151;

struct ShadowInfo {
    bool answered = false;
    QSize cornerRadii{-1, -1}; ///< Both -1 leave the mask's corners as they are.
    bool hasShadow = false;
    QMargins shadow; ///< Outside the owner's window rectangle.
};

namespace SOUI {

/// The base of every modal dialog. While it runs it stands on the modal-dialog stack and dims its owner.
class SDlgBase : public SHostServices<SHostDialog>, public IDlgRecall {
public:
    explicit SDlgBase(std::string_view layout) : SHostServices(layout) {}

    int DoModal(WindowHandle owner) override;
    /// DoModal over the stack's top window.
    virtual int DoModalAuto();
    /// Also closes the dialogs that were opened after this one.
    void EndDialog(int code) override;
    SMessageLoop& GetMsgLoop() override;

    /// Ends the dialog with kDlgClosed.
    int CloseDlg() override;
    WindowHandle GetHwnd() const override { return SHostDialog::GetHwnd(); }

protected:
    Handled ProcessMessage(const Message& message) override;

    void SetMaskEnabled(bool mask) { wantsMask_ = mask; }
    bool HasMask() const { return mask_ != nullptr; }

private:
    void ShowMask(SHostWnd& owner);
    void FollowOwnerWithMask();

    std::unique_ptr<SDlgBaseWnd> mask_;
    bool wantsMask_ = true;
    bool modal_ = false;
};

} // namespace SOUI
} // namespace mivo
