/*
 * Keeps the dump folder and type in file-wide variables, because WriteMiniDump is handed nothing
 * but the crash details. Until SetupMiniDump has run, a dump holds full memory and gets a bare
 * file name.
 */
#include "shell/desktop/mini_dump.h"

#include <ctime>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

std::filesystem::path dumpFolder;
crash::DumpType dumpType = crash::DumpType::FullMemory;

} // namespace

void SetupMiniDump(const std::wstring& folder, crash::DumpType type) {
    dumpFolder = ToPath(folder);
    dumpType = type;
}

int WriteMiniDump(const crash::CrashInfo* info) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64] = {};
    std::strftime(name, sizeof name, "%Y-%m-%d %H:%M:%S_minidump.dmp", &utc);

    // With an error code, is_directory answers false for a failed lookup instead of throwing.
    std::error_code missing;
    crash::WriteDump(std::filesystem::is_directory(dumpFolder, missing) ? dumpFolder / name : name, dumpType, info);
    return 1;
}

} // namespace mivo
