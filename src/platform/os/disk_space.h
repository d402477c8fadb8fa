#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace mivo::os {

/// In bytes.
struct DiskSpace {
    std::uint64_t total = 0;
    /// The free bytes that this user may fill.
    std::uint64_t available = 0;
};

/// The space of the file system that holds the path, or would hold it: that of its nearest existing ancestor.
std::optional<DiskSpace> QueryDiskSpace(const std::filesystem::path& path);

} // namespace mivo::os
