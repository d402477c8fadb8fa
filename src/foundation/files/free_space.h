#pragma once

#include <cstdint>
#include <string>

#include "foundation/files/paths.h"

namespace mivo {

/// The bytes that this user may still write to the file system of the path, which need not exist yet; 0 when that
/// cannot be told.
std::uint64_t GetDriveFreeBytes(const std::wstring& path);
double GetFreeSpaceGiB(const std::wstring& path);

} // namespace mivo
