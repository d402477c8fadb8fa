#pragma once

#include "platform/kit/host_wnd.h"

namespace mivo::SOUI {

/// A host window that runs modally. A click on a control with the id IDOK, IDCANCEL or IDCLOSE that the event map
/// doesn't take ends it with that id; WM_CLOSE, which Escape also sends, ends it with IDCANCEL.
class SHostDialog : public SHostWnd {
public:
    using SHostWnd::SHostWnd;

    /// Creates the window over its owner, sends it WM_INITDIALOG and runs it until EndDialog, whose code it returns.
    /// IDCANCEL if the window can't be made or is destroyed, or if the application quits.
    virtual int DoModal(WindowHandle owner);
    /// Hides the dialog at once; DoModal returns when the loops nested in its own have. The first code holds.
    virtual void EndDialog(int code);

    bool HandleEvent(EventArgs& event) override;
    /// The modal loop.
    SMessageLoop& GetMsgLoop() override { return loop_; }

protected:
    Handled ProcessMessage(const Message& message) override;
    void OnEscape() override;

private:
    SMessageLoop loop_;
    bool running_ = false; ///< From the start of DoModal to EndDialog.
};

} // namespace mivo::SOUI
