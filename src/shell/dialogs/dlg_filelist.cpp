#include "shell/dialogs/dlg_filelist.h"

#include "features/core/bll_main.h"
#include "foundation/ui/window_helpers.h"
#include "platform/kit/list_view.h"
#include "platform/kit/tab_ctrl.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"
#include "shell/dialogs/dlg_option_rename.h"
#include "shell/dialogs/dlg_tip_filelist_remove.h"

namespace mivo {
namespace {

constexpr int kEmptyPage = 0;
constexpr int kListPage = 1;

CAdpaterFilelist& Adapter() {
    return CBllMain::GetInstance().GetFilelistAdapter();
}

} // namespace

SDlgFilelist::SDlgFilelist() : SDlgBaseWnd(ResourceIndex::LAYOUT::dlg_filelist) {
    BindCommand(ControlName::btn_close, [this] { ShowList(false); });
    BindCommand(ControlName::go_record, [this] { OnGoRecord(); });
}

SDlgFilelist::~SDlgFilelist() {
    DestroyWindow();
}

void SDlgFilelist::ShowList(bool show) {
    if (!show) {
        ShowWindow(SOUI::ShowCommand::kHide);
        return;
    }
    Adapter().RemoveMissing();
    // A recording may end while the user is typing in one of this window's dialogs, which must keep the keyboard.
    if (!IsWindowEnabled()) {
        return;
    }
    const CMgrModalDlg& dialogs = CMgrModalDlg::GetInstance();
    CenterWindow(dialogs.GetTopWnd());
    if (dialogs.IsEmpty()) {
        ShowAndSwitchToWindow(GetHwnd());
    } else {
        // Nor may the list cover a dialog of the main window, such as the task editor.
        ShowWindow(SOUI::ShowCommand::kShowNoActivate);
        ShowAndSwitchToWindow(dialogs.GetTopWnd());
    }
}

void SDlgFilelist::UpdatePage() {
    FindChildByName2<SOUI::STabCtrl>(ControlName::tab_main)
        ->SetCurSel(Adapter().GetCount() > 0 ? kListPage : kEmptyPage);
}

Handled SDlgFilelist::ProcessMessage(const Message& message) {
    if (message.id == WM_CLOSE) {
        ShowList(false);
        return 0;
    }
    if (message.id == WM_INITDIALOG) {
        AttachAdapter();
    } else if (message.id == WM_DESTROY) {
        DetachAdapter();
    }
    return SDlgBaseWnd::ProcessMessage(message);
}

std::optional<IFilelistView::Removal> SDlgFilelist::AskRemoval() {
    SDlgTipFilelistRemove prompt;
    if (prompt.DoModal(GetHwnd()) != IDOK) {
        return std::nullopt;
    }
    return prompt.IsDeleteFileChecked() ? Removal::EntryAndFile : Removal::EntryOnly;
}

bool SDlgFilelist::RunRenameDialog(CRecordFileInfo& entry) {
    return SDlgOptionRename(entry).DoModal(GetHwnd()) == IDOK;
}

void SDlgFilelist::RunRecommendDialog() {
    recommendations_.ShowDialog();
}

void SDlgFilelist::CloseRecommendDialog() {
    recommendations_.CloseDialog();
}

void SDlgFilelist::AttachAdapter() {
    Adapter().SetOwner(this);
    FindChildByName2<SOUI::SListView>(ControlName::lv_test)->SetAdapter(&Adapter());
    UpdatePage();
}

/// At the exit the core object goes first, and its adapter has then left the list by itself.
void SDlgFilelist::DetachAdapter() {
    auto* list = FindChildByName2<SOUI::SListView>(ControlName::lv_test);
    if (list && list->GetAdapter()) {
        list->SetSel(-1, /*notify=*/false); // No handler may act on a row of a window that is going.
        Adapter().SetOwner(nullptr);
        list->SetAdapter(nullptr);
    }
}

void SDlgFilelist::OnGoRecord() {
    PostMessage(mainWindow_, {.id = WM_SYSCOMMAND, .wParam = SC_RESTORE});
    ShowList(false);
}

} // namespace mivo
