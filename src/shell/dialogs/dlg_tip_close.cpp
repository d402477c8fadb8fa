#include "shell/dialogs/dlg_tip_close.h"

#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {

SDlgTipClose::SDlgTipClose() : SDlgBase(ResourceIndex::LAYOUT::dlg_tipClose) {
    BindCommand(ControlName::btn_close, [this] { EndDialog(IDCLOSE); });
    BindCommand(ControlName::btn_cacel, [this] { EndDialog(IDCLOSE); });
    BindCommand(ControlName::btn_ok, [this] { EndDialog(IDOK); });
    BindCommand(ControlName::original_folder, [this] { exitChosen_ = false; });
    BindCommand(ControlName::custom_folder, [this] { exitChosen_ = true; });
    BindCommand(ControlName::chk_auto, [this](SOUI::EventCmd& click) { remember_ = click.sender->IsChecked(); });
}

Handled SDlgTipClose::ProcessMessage(const Message& message) {
    if (message.id == WM_INITDIALOG) {
        OnInitDialog();
    }
    return SDlgBase::ProcessMessage(message);
}

void SDlgTipClose::OnInitDialog() {
    if (exitChosen_) {
        FindChildByName2(ControlName::custom_folder)->SetCheck(true);
    }
    if (const SHostWnd* mainWindow = FromHandle(GetOwner()); mainWindow && mainWindow->IsIconic()) {
        CenterOnPrimaryScreen();
    }
}

} // namespace mivo
