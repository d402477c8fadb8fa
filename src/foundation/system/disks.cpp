#include "foundation/system/disks.h"

#include <algorithm>
#include <cerrno>

#include "foundation/files/folders.h"
#include "foundation/files/free_space.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/os/disk_space.h"

namespace mivo {
namespace {

constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;
constexpr double kMiBPerGiB = 1024;

std::wstring RootOf(const os::Volume& volume) {
    return FromPath(volume.mountPoint / "");
}

} // namespace

bool GetDiskSpace(const std::wstring& path, std::uint64_t& freeBytes, std::uint64_t& totalBytes, std::wstring& error) {
    freeBytes = totalBytes = 0;
    error.clear();
    if (path.empty()) {
        error = FormatWString(L"Err:%s,路径非法,%s", L"GetDiskSpace", path);
        return false;
    }
    const auto space = os::QueryDiskSpace(ToPath(path));
    if (!space) {
        error = FormatWString(L"Err:%s,无法获取磁盘容量,%s,%d", L"GetDiskSpace", path, errno);
        return false;
    }
    freeBytes = space->available;
    totalBytes = space->total;
    return true;
}

bool GetDiskFreeRatio(const std::wstring& path, float& ratio, std::wstring& error) {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    const bool known = GetDiskSpace(path, freeBytes, totalBytes, error);
    ratio = totalBytes == 0 ? 0 : static_cast<float>(freeBytes) / static_cast<float>(totalBytes);
    return known;
}

bool HasDiskSpace(const std::wstring& path, std::uint64_t bytes, std::uint64_t moreBytes) {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    std::wstring error;
    return GetDiskSpace(path, freeBytes, totalBytes, error) && bytes <= freeBytes && moreBytes <= freeBytes - bytes;
}

double GetDiskFreeGiB(const std::wstring& path) {
    const std::uint64_t wholeMiB = GetDriveFreeBytes(path) / kBytesPerMiB;
    return static_cast<double>(wholeMiB) / kMiBPerGiB;
}

std::wstring FindDriveWithMostFreeSpace(bool probe, DriveType excluded) {
    std::wstring best;
    std::uint64_t bestMiB = 0;
    for (const os::Volume& volume : os::ListVolumes()) {
        const std::wstring root = RootOf(volume);
        const std::uint64_t freeMiB = volume.type == excluded ? 0 : GetDriveFreeBytes(root) / kBytesPerMiB;
        if (freeMiB > bestMiB && (!probe || IsFolderWritable(root))) {
            best = root;
            bestMiB = freeMiB;
        }
    }
    return best;
}

int GetLogicalDrivesAsUser(std::size_t length, wchar_t* buffer) {
    std::fill_n(buffer, length, L'\0');
    std::wstring list;
    for (const os::Volume& volume : os::ListVolumes()) {
        list += RootOf(volume) + L'\0';
    }
    if (list.size() >= length) {
        return ERANGE;
    }
    std::ranges::copy(list, buffer);
    return 0;
}

CDriveList::CDriveList(bool /*asUser*/) {
    for (const os::Volume& volume : os::ListVolumes()) {
        roots_[volume.type].push_back(RootOf(volume));
        roots_[kAnyDrive].push_back(RootOf(volume));
    }
}

std::wstring CDriveList::PickMostFreeDrive(DriveType type) {
    const std::vector<std::wstring>& roots = GetDrives(type);
    const auto best = std::ranges::max_element(roots.rbegin(), roots.rend(), {}, GetDriveFreeBytes);
    return best == roots.rend() ? L"" : *best;
}

bool CDriveList::IsMostFreeDrive(const std::wstring& path, DriveType type) {
    const std::uint64_t own = GetDriveFreeBytes(path);
    return std::ranges::none_of(GetDrives(type), [own](const auto& root) { return GetDriveFreeBytes(root) > own; });
}

} // namespace mivo
