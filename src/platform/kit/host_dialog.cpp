#include "platform/kit/host_dialog.h"

namespace mivo::SOUI {

int SHostDialog::DoModal(WindowHandle owner) {
    if (!Create(owner)) {
        return IDCANCEL;
    }
    running_ = true;
    const SHostWnd* ownerHost = FromHandle(owner);
    const bool ownerWasEnabled = ownerHost && ownerHost->IsWindowEnabled();
    SOUI::EnableWindow(owner, false);
    if (GetVisibleOwner()) {
        GetRoot()->setWindowModality(Qt::WindowModal);
    }
    CenterWindow();
    SendMessage(GetHwnd(), {WM_INITDIALOG});
    if (running_) {
        ShowWindow(ShowCommand::kShow);
        SetForegroundWindow();
    }
    const int code = loop_.Run().value_or(IDCANCEL);
    running_ = false;
    if (ownerWasEnabled) {
        SOUI::EnableWindow(owner, true);
    }
    DestroyWindow();
    return code;
}

void SHostDialog::EndDialog(int code) {
    if (std::exchange(running_, false)) {
        ShowWindow(ShowCommand::kHide);
        loop_.Quit(code);
    }
}

bool SHostDialog::HandleEvent(EventArgs& event) {
    if (SHostWnd::HandleEvent(event)) {
        return true;
    }
    const int id = event.sender->GetID();
    const bool ends = event.id == EventCmd::kId && (id == IDOK || id == IDCANCEL || id == IDCLOSE);
    if (ends) {
        EndDialog(id);
    }
    return ends;
}

Handled SHostDialog::ProcessMessage(const Message& message) {
    if (running_ && (message.id == WM_CLOSE || message.id == WM_DESTROY)) {
        EndDialog(IDCANCEL);
    }
    return message.id == WM_CLOSE ? 0 : SHostWnd::ProcessMessage(message);
}

void SHostDialog::OnEscape() {
    SendMessage(GetHwnd(), {WM_CLOSE});
}

} // namespace mivo::SOUI
