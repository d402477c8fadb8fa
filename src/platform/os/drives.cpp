/*
 * Lists mounted volumes from the kernel's mount table and finds the hardware disk beneath a path
 * by walking the links of /sys. Mount lines are split into fields, unescaped and classified, and
 * those without a drive type are dropped. A disk is found from a device number, which is resolved
 * to a /sys folder and followed downwards until nothing lies under it. The lookup by path falls
 * back on the volume list when the file's own device number leads nowhere.
 */
#include "platform/os/drives.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/os/file_io.h"

namespace mivo::os {
namespace {

namespace fs = std::filesystem;

/// Undoes the "\040" that stands for a blank, and its like.
std::string UnescapeOctal(std::string text) {
    constexpr std::size_t kEscapeLength = 4;
    // The search goes on behind the decoded character, so a backslash that came from "\134" is not
    // taken for the start of another escape.
    for (auto at = text.find('\\'); at != text.npos && at + kEscapeLength <= text.size();
         at = text.find('\\', at + 1)) {
        unsigned char code = 0;
        std::from_chars(&text[at + 1], &text[at + kEscapeLength], code, 8);
        text.replace(at, kEscapeLength, 1, static_cast<char>(code));
    }
    return text;
}

std::optional<fs::path> DiskOfBlockDevice(const fs::path& link) {
    std::error_code error;
    const fs::path folder = fs::canonical(link, error);
    if (error) {
        return std::nullopt;
    }
    // A partition's folder lies inside that of its disk, as sda1 does in sda, so the parent is the
    // next candidate.
    if (fs::exists(folder / "partition", error)) {
        return DiskOfBlockDevice(folder.parent_path());
    }
    // A mapped device lists the devices it is built on here. Only the first is followed, and the
    // recursion ends at a folder where the list is missing or empty, which is then the disk.
    const fs::directory_iterator underlying(folder / "slaves", error);
    return underlying == fs::directory_iterator() ? folder : DiskOfBlockDevice(underlying->path());
}

std::optional<fs::path> DiskOfNumber(dev_t device) {
    return DiskOfBlockDevice("/sys/dev/block/" + std::to_string(major(device)) + ':' + std::to_string(minor(device)));
}

std::optional<fs::path> DiskOfNode(const std::string& node) {
    struct stat status {};
    return stat(node.c_str(), &status) == 0 && S_ISBLK(status.st_mode) ? DiskOfNumber(status.st_rdev) : std::nullopt;
}

// The name of the file system decides before the source does, so a DVD in /dev/sr0 is Optical
// without a look at its device. No value means that the mount is not to be listed.
std::optional<DriveType> Classify(const Volume& volume, const std::string& fileSystem) {
    static const std::map<std::string_view, DriveType> kByFileSystem = {
        {"nfs", DriveType::Remote},        {"nfs4", DriveType::Remote},     {"cifs", DriveType::Remote},
        {"smb3", DriveType::Remote},       {"9p", DriveType::Remote},       {"ceph", DriveType::Remote},
        {"fuse.sshfs", DriveType::Remote}, {"iso9660", DriveType::Optical}, {"udf", DriveType::Optical},
        {"zfs", DriveType::Fixed},
    };
    if (const auto known = kByFileSystem.find(fileSystem); known != kByFileSystem.end()) {
        return known->second;
    }
    if (fileSystem == "tmpfs") {
        const auto holdsIt = [&](const char* folder) { return IsWithin(volume.mountPoint, folder); };
        // A tmpfs at /dev/shm is left out, while one at /tmp counts as Memory.
        const bool belongsToSystem = std::ranges::any_of(std::array{"/dev", "/proc", "/run", "/sys"}, holdsIt);
        return belongsToSystem ? std::nullopt : std::optional(DriveType::Memory);
    }
    if (volume.source.starts_with("/dev/") && fileSystem != "squashfs") {
        const auto disk = DiskOfNode(volume.source);
        // A disk that cannot be found, or whose flag cannot be read, counts as Fixed.
        return disk && ReadFile(*disk / "removable") == "1\n" ? DriveType::Removable : DriveType::Fixed;
    }
    // A root without a device node, such as an overlay, is still listed; other such mounts are
    // not.
    return volume.mountPoint == "/" ? std::optional(DriveType::Fixed) : std::nullopt;
}

/// The first of the attributes that the driver has.
std::string ReadAttribute(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // The first file that can be read wins, even if it is empty, and only its first line
        // counts.
        if (const auto text = ReadFile(folder / name)) {
            return text->substr(0, text->find('\n'));
        }
    }
    return {};
}

} // namespace

std::vector<Volume> ListVolumes() {
    return ParseVolumes(ReadFile("/proc/self/mountinfo").value_or(""));
}

std::vector<Volume> ParseVolumes(std::string_view mountInfo) {
    // "id parent device root mount-point options [tags...] - file-system source options"
    constexpr std::ptrdiff_t kMountPointField = 4;
    std::vector<Volume> volumes;
    std::istringstream lines{std::string(mountInfo)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        const std::vector<std::string> fields(std::istream_iterator<std::string>(words), {});
        const auto dash = std::ranges::find(fields, "-");
        // The number of tags varies, so the fields behind them are counted from the dash. It must
        // stand at index 5 or later and be followed by at least the type and the source. A line
        // without a dash fails the second test, as the distance is then 0.
        if (dash - fields.begin() <= kMountPointField || fields.end() - dash <= 2) {
            continue;
        }
        Volume volume{.mountPoint = UnescapeOctal(fields[kMountPointField]), .source = UnescapeOctal(dash[2])};
        // A later mount hides an earlier one at the same place. This comes before the
        // classification because the earlier one is hidden even when the new one is not listed.
        std::erase_if(volumes, [&](const Volume& covered) { return covered.mountPoint == volume.mountPoint; });
        if (const auto type = Classify(volume, dash[1])) {
            volume.type = *type;
            volumes.push_back(std::move(volume));
        }
    }
    return volumes;
}

std::vector<fs::path> ListPhysicalDisks() {
    std::vector<fs::path> disks;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/block", error)) {
        if (fs::exists(entry.path() / "device", error)) {
            // The canonical form makes these paths comparable with the results of
            // FindPhysicalDisk.
            disks.push_back(fs::canonical(entry.path(), error));
        }
    }
    std::ranges::sort(disks, {}, [](const fs::path& disk) { return disk.filename(); });
    return disks;
}

std::optional<fs::path> FindPhysicalDisk(const fs::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    if (auto disk = DiskOfNumber(status.st_dev)) {
        return disk;
    }
    // Btrfs and its like give their files a device number of their own; only the mount names the real one.
    std::error_code error;
    const fs::path realPath = fs::canonical(path, error);
    Volume innermost;
    for (const Volume& volume : ListVolumes()) {
        // The empty mount point at the start contains every path, so the first match is taken;
        // after that only a deeper one replaces it, as /home does /. If none matches, the empty
        // source finds no disk.
        if (IsWithin(realPath, volume.mountPoint) && IsWithin(volume.mountPoint, innermost.mountPoint)) {
            innermost = volume;
        }
    }
    return DiskOfNode(innermost.source);
}

DiskIdentity ReadDiskIdentity(const fs::path& diskFolder) {
    DiskIdentity identity{
        .vendor = ReadAttribute(diskFolder, {"device/vendor"}),
        .product = ReadAttribute(diskFolder, {"device/model", "device/name"}),
        .revision = ReadAttribute(diskFolder, {"device/rev", "device/firmware_rev", "device/fwrev"}),
        .serialNumber = ReadAttribute(diskFolder, {"device/serial", "serial"}),
    };
    // SCSI and SATA disks give the serial number only as a page of their vital product data.
    constexpr std::size_t kPageHeaderSize = 4;
    const std::string page = ReadFile(diskFolder / "device/vpd_pg80").value_or("");
    if (identity.serialNumber.empty() && page.size() > kPageHeaderSize) {
        // The copy ends at the first zero byte or at the page's end: 24 bytes give at most 20
        // characters.
        identity.serialNumber = page.c_str() + kPageHeaderSize;
    }
    return identity;
}

} // namespace mivo::os
