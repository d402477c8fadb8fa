#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/crash/crash_info.h"

namespace mivo::crash {

enum class DumpType : std::uint32_t {
    Normal = 0,     ///< The thread's stack and the modules' variables.
    FullMemory = 2, ///< Also the heap and all other memory that the process has written.
};

/// Writes an ELF core file, which `gdb <program> <file>` opens and only this user can read. It shows the crashed
/// thread of `info`, whose process must still be held (see IDumpCatchMgr::SetDumpWriter), or the calling thread when
/// `info` is null. Not for signal handlers. A failure leaves no file.
bool WriteDump(const std::filesystem::path& path, DumpType type, const CrashInfo* info);

} // namespace mivo::crash
