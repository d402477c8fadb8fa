#include "foundation/files/free_space.h"

#include "foundation/text/encoding.h"
#include "platform/os/disk_space.h"

namespace mivo {

std::uint64_t GetDriveFreeBytes(const std::wstring& path) {
    return os::QueryDiskSpace(ToPath(path)).value_or(os::DiskSpace{}).available;
}

double GetFreeSpaceGiB(const std::wstring& path) {
    constexpr double kBytesPerGiB = 1 << 30;
    return static_cast<double>(GetDriveFreeBytes(path)) / kBytesPerGiB;
}

} // namespace mivo
