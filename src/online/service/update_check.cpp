/*
 * Compares the server's version with the installed one, asks the user about a newer one and starts
 * the updater as a separate process. Each step runs only if the one before it succeeded. Nothing
 * here ends the program: a true result leaves that to the caller, and the updater waits for it.
 */
#include "online/service/update_check.h"

#include <unistd.h>

#include "foundation/files/known_folders.h"
#include "foundation/text/cmd_line_parse.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"
#include "online/pages/notices.h"
#include "online/service/srv_product.h"
#include "platform/desktop/launcher.h"
#include "platform/kit/translator.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {
namespace {

using SOUI::Translate;

constexpr wchar_t kUpdater[] = L"MivoUp";

bool AgreesToUpdate() {
    const bool forced = ParseInt(GetServiceConfig().GetValue(L"ForceUpdate")) > 0;
    const int answer = SOUI::SDlgTipChina(Translate(L"提示"), Translate(L"更新"), forced ? L"" : Translate(L"取消"))
                           .AddLine(Translate(L"检测到新版本，是否关闭软件并更新？"))
                           .DoModalAuto();
    // A forced update offers no cancel, and closing its prompt doesn't refuse it either.
    return answer == IDOK || forced;
}

bool StartUpdater(WindowHandle owner, const std::wstring& updaterBase) {
    // The path is passed on to the updater, so without it the updater isn't started at all.
    const std::wstring program = GetModuleFilePath();
    if (program.empty()) {
        ShowNotice(Translate(L"Error:无法获取本产品路径"), owner);
        return false;
    }
    CCmdLineParse commandLine;
    commandLine.set(L"/urlbasemain", updaterBase);
    commandLine.set(L"/verinfo", GetServiceConfig().GetVersionInfo());
    commandLine.set(L"/appfile", program);
    // Identifies this process to the updater.
    commandLine.set(L"/ppid", std::to_wstring(getpid()));
    commandLine.set(L"/oversea", L"0");
    // Detached, because the updater has to go on after this program has ended.
    const std::error_code error = desktop::StartDetached(GetModuleDir() + kUpdater, commandLine.buildArguments());
    if (error) {
        ShowNotice(FormatWString(Translate(L"Error:无法启动更新器,%d"), error.value()), owner);
    }
    return !error;
}

} // namespace

bool IsUpdateAvailable() {
    return GetServiceConfig().GetServerVersion() > GetServiceConfig().GetInstalledVersion();
}

bool RunUpdateCheck(WindowHandle owner, const std::wstring& updaterBase, bool interactive) {
    if (IsUpdateAvailable()) {
        // A refused offer and a failed start both give false, and neither goes on to the notice
        // below.
        return AgreesToUpdate() && StartUpdater(owner, updaterBase);
    }
    if (interactive) {
        ShowNotice(Translate(L"当前已是最新版！"), CMgrModalDlg::GetInstance().GetTopWnd());
    }
    return false;
}

} // namespace mivo
