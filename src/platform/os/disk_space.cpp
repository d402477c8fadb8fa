/*
 * Asks statvfs about the path and, while that is missing, about each parent in turn; any other
 * error, or a failure at the root, gives nothing.
 */
#include "platform/os/disk_space.h"

#include <sys/statvfs.h>
#include <unistd.h>

namespace mivo::os {

std::optional<DiskSpace> QueryDiskSpace(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path existing = std::filesystem::absolute(path, error);
    struct statvfs volume {};
    while (TEMP_FAILURE_RETRY(statvfs(existing.c_str(), &volume)) != 0) {
        if ((errno != ENOENT && errno != ENOTDIR) || !existing.has_relative_path()) {
            return std::nullopt;
        }
        existing = existing.parent_path();
    }
    // The block counts are in units of f_frsize, not f_bsize.
    const std::uint64_t block = volume.f_frsize;
    return DiskSpace{volume.f_blocks * block, volume.f_bavail * block};
}

} // namespace mivo::os
