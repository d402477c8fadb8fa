#include "shell/main_window/part_caption.h"

#include "features/core/bll_main.h"
#include "features/settings/file_output_argument.h"
#include "foundation/ui/mgr_modal_dlg.h"
#include "online/pages/dlg_wke.h"
#include "online/pages/notices.h"
#include "online/service/srv_product.h"
#include "online/service/startup_pipe.h"
#include "online/service/update_check.h"
#include "platform/kit/host_wnd.h"
#include "platform/kit/menu.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {
namespace {

constexpr int kMenuGap = 10;

/// Arrives once the message loop runs.
constexpr MessageId UM_STARTUP_CONTINUE = WM_USER + 130;
constexpr MessageId UM_SILENT_CHECK = WM_USER + 161;
/// Goes ahead of the close when the check at start-up has started the updater. No window takes it.
constexpr MessageId UM_SILENT_UPDATE_STARTED = WM_USER + 141;

void ReportStep(std::string_view state, int percent) {
    CStartupPipe::GetInstance().WriteState(state);
    CStartupPipe::GetInstance().WriteProgress(percent);
}

void EndAnimation() {
    CStartupPipe::GetInstance().WriteProgress(100);
    CStartupPipe::GetInstance().WriteExitAndWait();
}

void ShowAbout() {
    SDlgWke dialog;
    dialog.SetMode(SDlgWke::Mode::About);
    dialog.DoModalAuto();
}

} // namespace

void SPartCaption::OnInit() {
    CMgrModalDlg::GetInstance().AddOwner(GetHost()->GetHwnd(), true);
    FindChildByName(ControlName::btn_menu)->Subscribe<SOUI::EventCmd>([this](SOUI::EventCmd& click) {
        ShowMainMenu(*click.sender);
    });
    FindChildByName(ControlName::text_title)->SetWindowText(kProductName);
    GetHost()->SetWindowText(kProductName);
    StartService();
}

void SPartCaption::StartService() {
    ReportStep(CStartupPipe::kStateService, 30);
    const bool started = StartServiceConfig(GetHost()->GetHwnd());
    ReportStep(CStartupPipe::kStateUser, 60);
    if (started) {
        PostMessage(GetHost()->GetHwnd(), {UM_STARTUP_CONTINUE});
    } else {
        EndAnimation();
        GetHost()->CenterWindow(); // Where the start will show it, so that it doesn't jump there.
        GetHost()->ShowWindow(SOUI::ShowCommand::kShowNormal);
    }
}

void SPartCaption::ContinueStartup() {
    ReportStep(CStartupPipe::kStateInterfaces, 80);
    EndAnimation();
    silentCheckDue_ = true;
    RunSilentCheckWhenAnswered();
    // Also when the updater has started: the close that it asked for is still to come.
    GetHost()->ShowWindow(SOUI::ShowCommand::kShowNormal);
}

MessageResult SPartCaption::OnHostMessage(const Message& message) {
    if (message.id == UM_STARTUP_CONTINUE) {
        ContinueStartup();
    } else if (message.id == UM_SERVICE_ANSWERED) {
        PostMessage(GetHost()->GetHwnd(), {UM_SILENT_CHECK}); // The bottom bar is to hear of it before the prompt.
    } else if (message.id == UM_SILENT_CHECK) {
        RunSilentCheckWhenAnswered();
    }
    return 0;
}

void SPartCaption::RunSilentCheckWhenAnswered() {
    if (GetServiceConfig().IsAsking() || !std::exchange(silentCheckDue_, false)) {
        return;
    }
    // A late answer must not break into a take, which a forced update would end. The update button remains.
    if (!CBllMain::GetInstance().GetRecorder().IsState(RECORDER_RECORDING)) {
        CheckForUpdate(false);
    }
}

void SPartCaption::CheckForUpdate(bool interactive) {
    if (std::exchange(checking_, true)) {
        return;
    }
    if (RunUpdateCheck(kDesktopWindow, GetServiceConfig().GetBaseAddress(ServiceAddress::Web), interactive)) {
        updaterStarted_ = true;
        if (!interactive) {
            PostMessage(GetHost()->GetHwnd(), {UM_SILENT_UPDATE_STARTED});
        }
        PostMessage(GetHost()->GetHwnd(), {WM_CLOSE});
    }
    checking_ = false;
}

void SPartCaption::OnCommand(int notifyCode, int id) {
    if (notifyCode != 0) {
        return;
    }
    const WindowHandle window = GetHost()->GetHwnd();
    switch (id) {
    case MENU_TUTORIAL:
        OpenPageOrDefault(window, GetServiceConfig().GetValue(L"jcurl"), GetSitePageUrl(L"mivorec/jiaocheng"));
        break;
    case MENU_FEEDBACK:
        OpenPageOrDefault(window, GetServiceConfig().GetValue(L"squrl"), GetSitePageUrl(L"community"));
        break;
    case MENU_CHECK_UPDATE:
        CheckForUpdate(true);
        break;
    case MENU_ABOUT:
        ShowAbout();
        break;
    }
}

void SPartCaption::ShowMainMenu(const SOUI::SWindow& button) const {
    const QRect place = button.GetScreenRect();
    SOUI::SMenu menu;
    menu.LoadMenu(ResourceIndex::SMENUEX::menu);
    menu.TrackPopupMenu({place.left(), place.top() + place.height() + kMenuGap}, GetHost()->GetHwnd());
}

} // namespace mivo
