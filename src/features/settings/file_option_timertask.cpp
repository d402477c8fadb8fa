#include "features/settings/file_option_timertask.h"

#include "features/settings/ini_fields.h"
#include "foundation/files/data_paths.h"

namespace mivo {
namespace {

constexpr wchar_t kSection[] = L"OPTION";

void VisitOptions(CFileOtptionTimertask& options, auto& visit) {
    visit(L"option_everyday", options.everyDay);
    visit(L"option_duration", options.durationMs);
}

} // namespace

CFileOtptionTimertask::CFileOtptionTimertask() : CFileOutputArgument(/*useMainFile=*/false) {
    SetFile(GetConfigTimerTasksPath());
    CFileOtptionTimertask::Read();
}

CFileOtptionTimertask::~CFileOtptionTimertask() {
    CFileOtptionTimertask::Write();
}

bool CFileOtptionTimertask::Read() {
    const IniReader read(*this, kSection);
    VisitOptions(*this, read);
    durationMs = std::max(durationMs, 0);
    return CFileOutputArgument::Read();
}

bool CFileOtptionTimertask::Write() {
    if (GetFile().empty()) {
        return false;
    }
    IniWriter write(*this, kSection);
    VisitOptions(*this, write);
    return CFileOutputArgument::Write() && write.Succeeded();
}

} // namespace mivo
