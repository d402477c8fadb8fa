#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/os/drives.h"

// A drive is a mounted file system, and its root is the mount point with a trailing slash. A path need not exist yet.
namespace mivo {

using os::DriveType;

/// To CDriveList, the drives of every type; as a type to exclude, none.
inline constexpr DriveType kAnyDrive{-1};

/// The bytes that this user may still write to the path's drive, and its size. On false both are 0.
bool GetDiskSpace(const std::wstring& path, std::uint64_t& freeBytes, std::uint64_t& totalBytes, std::wstring& error);

bool GetDiskFreeRatio(const std::wstring& path, float& ratio, std::wstring& error);

/// Whether both amounts together fit.
bool HasDiskSpace(const std::wstring& path, std::uint64_t bytes, std::uint64_t moreBytes);

/// In steps of one MiB; 0 when it can't be told.
double GetDiskFreeGiB(const std::wstring& path);

/// The root of the first drive with the most free MiB, or nothing. With `probe`, only roots that can be written count.
std::wstring FindDriveWithMostFreeSpace(bool probe, DriveType excluded);

/// Writes every root with a zero behind it, and one more zero. Returns 0, or ERANGE when the buffer is too short.
int GetLogicalDrivesAsUser(std::size_t length, wchar_t* buffer);

/// The drives as they were mounted when the object was made.
class CDriveList {
public:
    /// A process sees one set of mounts whatever its rights, so `asUser` changes nothing.
    explicit CDriveList(bool asUser = false);

    const std::vector<std::wstring>& GetDrives(DriveType type) { return roots_[type]; }

    /// The last of the roots with the most free bytes; empty when there is no drive of the type.
    std::wstring PickMostFreeDrive(DriveType type);

    /// Whether no drive of the type has more free bytes than the path's.
    bool IsMostFreeDrive(const std::wstring& path, DriveType type);

private:
    std::map<DriveType, std::vector<std::wstring>> roots_;
};

} // namespace mivo
