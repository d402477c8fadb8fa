/*
 * Shows the time of a recording in a small window with start and stop buttons and a menu, and
 * leaves the work to the main window, which gets the requests as UM_FLOW_COMMAND. The controls are
 * looked up at WM_INITDIALOG, so the methods that change them need that message to have come
 * first.
 */
#include "shell/desktop/dlg_flow.h"

#include <QCursor>

#include "features/core/bll_main.h"
#include "platform/kit/menu.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"
#include "shell/desktop/tray_menu.h"

namespace mivo {

using SOUI::ShowCommand;

SDlgFlow::SDlgFlow() : SDlgFlowBase(ResourceIndex::LAYOUT::dlg_flow) {
    BindCommand(ControlName::flow_start, [this] { Request(FLOW_START_OR_PAUSE); });
    BindCommand(ControlName::flow_stop, [this] { Request(FLOW_STOP); });
}

void SDlgFlow::SetTimeText(std::wstring_view text) {
    time_->SetWindowText(text);
}

void SDlgFlow::UpdateStartButton(const COutputRecorder& recorder) {
    const bool recording = recorder.IsState(RECORDER_RECORDING);
    // A paused recording shows the start skin again, while stop stays enabled because the
    // recording still runs.
    start_->SetAttribute("skin", recording && !recorder.IsState(RECORDER_PAUSED) ? "fd_btn_pause" : "fd_btn_start");
    stop_->EnableWindow(recording);
}

Handled SDlgFlow::ProcessMessage(const Message& message) {
    switch (message.id) {
    case WM_COMMAND:
        OnMenuCommand(CommandId(message));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk();
        return 0;
    case UM_DEVICES_CHANGED:
        // Here the message carries a flag in wParam, where 0 disables the start button, and no
        // list of devices is read from it.
        OnStartAllowed(message.wParam != 0);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp();
        return 0;
    case WM_INITDIALOG:
        time_ = FindChildByName2(ControlName::flow_time);
        start_ = FindChildByName2(ControlName::flow_start);
        stop_ = FindChildByName2(ControlName::flow_stop);
        // Goes on to the base class, unlike the cases above, which end here.
        break;
    }
    return SDlgFlowBase::ProcessMessage(message);
}

void SDlgFlow::OnMenuCommand(int id) {
    switch (id) {
    case TRAY_OPEN_MAIN:
        mainWindow_->ShowWindow(ShowCommand::kShowNormal);
        mainWindow_->SetForegroundWindow();
        break;
    case TRAY_EXIT:
        // Posted, because the exit destroys this window.
        PostMessage(mainWindow_->GetHwnd(), {UM_FLOW_COMMAND, FLOW_EXIT});
        break;
    case TRAY_HIDE_FLOW:
        Request(FLOW_HIDE);
        break;
    }
}

void SDlgFlow::OnLButtonDblClk() {
    mainWindow_->ShowWindow(mainWindow_->IsWindowVisible() ? ShowCommand::kHide : ShowCommand::kShowNormal);
}

void SDlgFlow::OnStartAllowed(bool allowed) {
    start_->EnableWindow(allowed);
}

void SDlgFlow::OnRButtonUp() {
    SOUI::SMenu menu;
    menu.LoadMenu(ResourceIndex::SMENU::menu_tray);
    BuildTrayMenu(menu, true);
    // The chosen item comes back to this window as WM_COMMAND and ends up in OnMenuCommand.
    menu.TrackPopupMenu(QCursor::pos(), GetHwnd());
}

void SDlgFlow::Request(FlowCommand command) const {
    // Returns only when the main window has handled the command, so a command that destroys this
    // window can't go this way.
    SendMessage(mainWindow_->GetHwnd(), {UM_FLOW_COMMAND, command});
}

} // namespace mivo
