/*
 * Keeps the stack of open modal dialogs in step with the enabled state of the windows beneath
 * them. The first push disables the owners, and they are enabled again when a pop leaves the stack
 * empty. Dialogs are held as plain pointers, so each must pop itself before it is destroyed.
 */
#include "foundation/ui/mgr_modal_dlg.h"

#include <algorithm>

#include "platform/kit/host_wnd.h"

namespace mivo {

CMgrModalDlg& CMgrModalDlg::GetInstance() {
    static CMgrModalDlg instance;
    return instance;
}

void CMgrModalDlg::AddOwner(WindowHandle window, bool append) {
    if (std::ranges::count(owners_, window) > 0) {
        return;
    }
    // The position matters to GetTopWnd, which prefers the owner nearest the end.
    owners_.insert(append ? owners_.end() : owners_.begin(), window);
    // An owner that joins while a dialog is open missed the disabling done by PushDlg.
    if (!IsEmpty()) {
        SOUI::EnableWindow(window, false);
    }
}

void CMgrModalDlg::RemoveOwner(WindowHandle window) {
    if (std::erase(owners_, window) > 0) {
        SOUI::EnableWindow(window, true);
    }
}

int CMgrModalDlg::EnableOwners(bool enable) {
    for (const WindowHandle owner : owners_) {
        SOUI::EnableWindow(owner, enable);
    }
    return static_cast<int>(owners_.size());
}

int CMgrModalDlg::PushDlg(IDlgRecall* dialog) {
    if (dialog) {
        dialogs_.push_back(dialog);
    }
    if (!IsEmpty()) {
        EnableOwners(false);
    }
    return kDlgOpen;
}

int CMgrModalDlg::PopDlgWithMode(IDlgRecall* dialog, PopMode mode) {
    const auto position = std::ranges::find(dialogs_, dialog);
    if (position == dialogs_.end()) {
        return kDlgClosed;
    }
    // For a stack of A, B, C, D, popping B copies C and D, leaves A, and then closes D before C.
    // The entries are erased before any CloseDlg runs, so a dialog that pops itself while closing
    // finds nothing and can't disturb this loop.
    std::vector<IDlgRecall*> closing(position + 1, mode == PopMode::kCloseLater ? dialogs_.end() : position + 1);
    dialogs_.erase(position, position + 1 + std::ssize(closing));
    std::ranges::reverse(closing);
    for (IDlgRecall* later : closing) {
        // The file picker has no handle, yet the dialog under it can't return until it has closed.
        if (later->GetHwnd() == WindowHandle::None || IsWindow(later->GetHwnd())) {
            later->CloseDlg();
        }
    }
    if (IsEmpty()) {
        EnableOwners(true);
    }
    return kDlgClosed;
}

int CMgrModalDlg::CloseAll() {
    const std::vector<IDlgRecall*> open(dialogs_.rbegin(), dialogs_.rend());
    for (IDlgRecall* dialog : open) {
        // Closing one dialog may remove others, so an entry of the copy is used only if it is
        // still on the stack.
        if (std::ranges::count(dialogs_, dialog) > 0) {
            dialog->CloseDlg();
        }
    }
    return open.empty() ? kDlgClosed : kDlgOpen;
}

WindowHandle CMgrModalDlg::GetTopWnd() const {
    // Owners go before dialogs, so the backward search meets the newest dialog first and the
    // owners last.
    std::vector<WindowHandle> windows = owners_;
    std::ranges::transform(dialogs_, std::back_inserter(windows), &IDlgRecall::GetHwnd);
    const auto top = std::find_if(windows.rbegin(), windows.rend(), SOUI::IsOnView);
    return top == windows.rend() ? kDesktopWindow : *top;
}

} // namespace mivo
