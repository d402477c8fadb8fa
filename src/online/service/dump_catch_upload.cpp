/*
 * Turns the first crash that the observer sees into a text report and posts it, with the machine
 * code, user id and version, to the crash address of a newly created service object. The report
 * goes into a local file instead when there is no address or the post fails. The user is told how
 * a post went, but nothing is shown when there was no address to post to.
 */
#include "online/service/dump_catch_upload.h"

#include <fstream>

#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/system/sys_info.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "foundation/text/time_text.h"
#include "online/service/srv_product.h"

namespace mivo {
namespace {

// Either argument may be null. The given text comes first, and the exception's details follow it.
std::string DescribeCrash(const crash::CrashInfo* info, const char* text) {
    std::string report = text ? text : "";
    if (info) {
        const crash::ExceptionRecord& record = info->record;
        report += FormatString(
            "ExceptionCode:0x%08x,ExceptionFlags:0x%08x,SysName:%s,ExceptionAddress:0x%p,NumberParameters:0x%08x"
            "\n\n\n",
            record.code, record.flags, WideToUtf8(CSysInfo::GetOSName()), record.address, record.parameterCount);
    }
    return report;
}

// Appends, so that earlier reports stay. The folder is made first because a file stream can't
// create it.
void KeepReport(const std::string& report) {
    CreateDirectories(GetDataFolder());
    std::ofstream(ToPath(GetDataFolder() + L"crash.log"), std::ios::app) << WideToUtf8(GetNowText()) << '\n' << report;
}

} // namespace

int CBLLDumpCatchUpload::OnCrash(const crash::CrashInfo* info, const char* text) {
    // The count goes up before any work, so a crash during the reporting returns here instead of
    // starting another report.
    if (crashCount_++ > 0) {
        return 1;
    }
    const std::string report = DescribeCrash(info, text);

    // The program's own service object has died with it.
    const CSrvProduct product;
    const std::unique_ptr<IServiceConfig> service = IServiceConfig::Create();
    service->Start(WindowHandle::None, product);
    const std::wstring address = service->GetBaseAddress(ServiceAddress::Crash);
    if (address.empty()) {
        KeepReport(report);
        return 1;
    }
    service->WaitForAnswer();
    const CSrvProduct::Answer answer =
        CSrvProduct::PostForm(address + L"DoLoadLog.php", {{"exception", report},
                                                           {"mcode", WideToUtf8(service->GetMachineCode())},
                                                           {"uid", WideToUtf8(service->GetUserId())},
                                                           {"vform", WideToUtf8(service->GetVersionInfo())}});
    if (!answer.succeeded) {
        KeepReport(report);
    }
    show_({.caption = answer.succeeded ? L"提示" : L"错误", .text = Utf8ToWide(answer.text)});
    return 1;
}

} // namespace mivo
