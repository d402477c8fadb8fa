#include "shell/main_window/part_caption.h"

#include "features/settings/file_output_argument.h"
#include "foundation/ui/mgr_modal_dlg.h"
#include "platform/kit/host_wnd.h"
#include "platform/kit/menu.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {
namespace {

constexpr int kMenuGap = 10;

} // namespace

void SPartCaption::OnInit() {
    CMgrModalDlg::GetInstance().AddOwner(GetHost()->GetHwnd(), true);
    FindChildByName(ControlName::btn_menu)->Subscribe<SOUI::EventCmd>([this](SOUI::EventCmd& click) {
        ShowMainMenu(*click.sender);
    });
    FindChildByName(ControlName::text_title)->SetWindowText(kProductName);
    GetHost()->SetWindowText(kProductName);
}

void SPartCaption::ShowMainMenu(const SOUI::SWindow& button) const {
    const QRect place = button.GetScreenRect();
    SOUI::SMenu menu;
    menu.LoadMenu(ResourceIndex::SMENUEX::menu);
    menu.TrackPopupMenu({place.left(), place.top() + place.height() + kMenuGap}, GetHost()->GetHwnd());
}

} // namespace mivo
