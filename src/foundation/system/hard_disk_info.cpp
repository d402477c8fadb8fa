#include "foundation/system/hard_disk_info.h"

#include <algorithm>
#include <cerrno>

#include "foundation/files/folders.h"
#include "foundation/files/known_folders.h"
#include "foundation/text/encoding.h"
#include "foundation/text/strings.h"
#include "platform/os/drives.h"

namespace mivo {
namespace {

// The steps that an error text names.
constexpr int kStepOpenPartition = 205;
constexpr int kStepFindDrive = 223;

HDInfo ReadInfo(const std::filesystem::path& disk) {
    const os::DiskIdentity identity = os::ReadDiskIdentity(disk);
    const auto text = [](const std::string& field) { return Trim(AnsiToWide(field)); };
    return {text(identity.vendor), text(identity.product), text(identity.revision), text(identity.serialNumber)};
}

} // namespace

bool CHardDiskInfo::EnumDrives() {
    init();
    std::ranges::transform(os::ListPhysicalDisks(), std::back_inserter(drives_), ReadInfo);
    return !drives_.empty();
}

bool CHardDiskInfo::GetSystemDriveInfo(HDInfo& info) {
    return GetDriveInfo(getPhysicalDriveFromPartitionLetter(WideToUtf8(GetSystemDir())), info);
}

bool CHardDiskInfo::GetDriveInfo(int number, HDInfo& info) {
    const auto disks = os::ListPhysicalDisks();
    const bool exists = number >= 0 && number < std::ssize(disks);
    info = exists ? ReadInfo(disks[static_cast<std::size_t>(number)]) : HDInfo();
    return exists;
}

bool CHardDiskInfo::getHDInfo(const std::string& device, HDInfo& info) {
    std::error_code error;
    const auto name = std::filesystem::weakly_canonical(device, error).filename();
    const auto disks = os::ListPhysicalDisks();
    const auto disk = std::ranges::find(disks, name, &std::filesystem::path::filename);
    info = disk != disks.end() ? ReadInfo(*disk) : HDInfo();
    return disk != disks.end();
}

int CHardDiskInfo::getPhysicalDriveFromPartitionLetter(const std::string& path) {
    const auto fail = [this](int step, int error) {
        setErrText(L"Err:CreateFile,%s,%d,%d", L"CHardDiskInfo::getPhysicalDriveFromPartitionLetter", step, error);
        return kNoDrive;
    };
    if (!path.starts_with('/') || !FileExists(Utf8ToWide(path))) {
        return fail(kStepOpenPartition, ENOENT);
    }
    const auto disks = os::ListPhysicalDisks();
    const auto disk = std::ranges::find(disks, os::FindPhysicalDisk(path).value_or(""));
    return disk != disks.end() ? static_cast<int>(disk - disks.begin()) : fail(kStepFindDrive, ENODEV);
}

int CHardDiskInfo::getPhysicalDriveFromPartitionLetter(char letter) {
    return getPhysicalDriveFromPartitionLetter(std::string(1, letter));
}

} // namespace mivo
