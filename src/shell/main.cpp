#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "features/core/bll_main.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/known_folders.h"
#include "foundation/system/catch_helper_dll.h"
#include "online/service/dump_catch_upload.h"
#include "online/service/srv_product.h"
#include "online/service/startup_pipe.h"
#include "online/service/usage_reporter.h"
#include "platform/desktop/display.h"
#include "platform/desktop/log_off_watcher.h"
#include "platform/kit/application.h"
#include "recording/devices/notification_client.h"
#include "shell/desktop/alert_presenter.h"
#include "shell/desktop/mini_dump.h"
#include "shell/desktop/single_instance.h"
#include "shell/main_window/control_registry.h"
#include "shell/main_window/dlg_main.h"
#include "uikit/controls/wke_webkit.h"
#include "uikit/windows/resource_loader.h"

namespace mivo {
namespace {

constexpr char kWindowClass[] = "MainClsMivoRecordLM";

/// The life of the core object and the main window.
int RunRecorder(SOUI::SApplication& application, SingleInstance& instance) {
    // It outlives the core object, so that a second signal can't cut the saving short.
    WindowHandle mainWindow = WindowHandle::None;
    const desktop::LogOffWatcher logOff([&mainWindow] { SendMessage(mainWindow, {WM_ENDSESSION}); });
    const AlertPresenter alerts;

    CreateDataDir();
    CBllMain& core = CBllMain::GetInstance();
    GetMMNotificationClient();

    SDlgMain window;
    int exitCode = EXIT_FAILURE;
    if (window.Create()) {
        mainWindow = window.GetHwnd();
        SendMessage(mainWindow, {WM_INITDIALOG});
        instance.SetMainWindow(mainWindow);
        core.ApplyStartupSettings();
        CUsageReporter::ReportStartup();
        window.CenterWindow();
        window.ShowWindow(SOUI::ShowCommand::kShowNormal);
        exitCode = application.Run();
    }
    DeleteServiceConfig();
    CBllMain::DestroyInstance();
    return exitCode;
}

/// Runs in the crash watcher, which has had no windows so far.
void ShowCrashAnswer(const os::Alert& answer) {
    if (desktop::ChooseDisplay()) {
        SOUI::SApplication application(kWindowClass);
        RegisterControls(application);
        InstallProgramResources();
        LoadTheme();
        AlertPresenter::Show(answer);
    }
}

int Run() {
    // Crash catching comes first: it forks a watcher, which must inherit no thread and no lock. Dumps go to the data
    // folder, because the folder of an installed program is not the user's to write in.
    SetupMiniDump(GetDataFolder(), crash::DumpType::FullMemory);
    const CCatchHelperDll crashCatcher;
    CBLLDumpCatchUpload crashObserver(ShowCrashAnswer);
    if (IDumpCatchExport* library = crashCatcher.GetInterface()) {
        library->GetCatchMgr()->SetDumpWriter(WriteMiniDump);
        library->GetCatchMgr()->SetObserver(&crashObserver);
    }
    // A closed pipe or a file-size limit is an error for the writer to handle, and must not kill a recording.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    if (!desktop::ChooseDisplay()) {
        std::fputs("mivo-recorder: no display found; start it from a graphical desktop.\n", stderr);
        return EXIT_FAILURE;
    }
    SetCurrentDirToModule();
    SOUI::SApplication application(kWindowClass);
    const SOUI::WebEngineGuard webEngine;
    RegisterControls(application);
    InstallProgramResources();

    SingleInstance instance;
    if (instance.CheckSingleInstance()) {
        return EXIT_SUCCESS;
    }
    CStartupPipe::GetInstance(); // Now, so that a client has time to connect before the first line.
    LoadTheme();
    return RunRecorder(application, instance);
}

} // namespace
} // namespace mivo

int main() {
    return mivo::Run();
}
