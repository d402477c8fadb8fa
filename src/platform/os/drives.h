#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivo::os {

enum class DriveType { Removable = 2, Fixed = 3, Remote = 4, Optical = 5, Memory = 6 };

/// A mounted file system that holds files, as opposed to one of the kernel's own.
struct Volume {
    std::filesystem::path mountPoint;
    std::string source;
    DriveType type = DriveType::Fixed;
};

/// In the order of mounting, each mount point once.
std::vector<Volume> ListVolumes();

/// The same from a text in the format of /proc/self/mountinfo.
std::vector<Volume> ParseVolumes(std::string_view mountInfo);

/// The /sys folders of the disks that are hardware (no loop or mapper devices), ordered by name.
std::vector<std::filesystem::path> ListPhysicalDisks();

/// The /sys folder of the disk under an existing path, seen through partitions, encryption and volume managers.
std::optional<std::filesystem::path> FindPhysicalDisk(const std::filesystem::path& path);

/// As the driver gives them, padding included; empty where it gives none or only to root.
struct DiskIdentity {
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serialNumber;
};

DiskIdentity ReadDiskIdentity(const std::filesystem::path& diskFolder);

} // namespace mivo::os
