#pragma once

#include <string>

#include "platform/crash/dump_file.h"

namespace mivo {

/// Says where and how WriteMiniDump writes, and writes nothing itself. While the folder doesn't exist, dumps go to the
/// current one.
void SetupMiniDump(const std::wstring& folder, crash::DumpType type);

/// The crash watcher's dump writer. Returns 1, whether or not the file could be written.
int WriteMiniDump(const crash::CrashInfo* info);

} // namespace mivo
