#pragma once

#include <string>
#include <vector>

#include "foundation/system/unite_base.h"

namespace mivo {

/// A field that the driver doesn't give is empty.
struct HDInfo {
    std::wstring vendor;
    std::wstring product;
    std::wstring revision;
    std::wstring serialNumber;

    bool operator==(const HDInfo&) const = default;
};

/// The identity of the machine's physical drives, which are numbered from 0 in the order of their device names.
class CHardDiskInfo : public CUniteBase {
public:
    static constexpr int kNoDrive = -1;

    void init() override { drives_.clear(); }

    /// Reads every drive into the list; false when there is none.
    bool EnumDrives();
    const std::vector<HDInfo>& GetDrives() const { return drives_; }

    /// The drive that holds the system's programs.
    bool GetSystemDriveInfo(HDInfo& info);
    bool GetDriveInfo(int number, HDInfo& info);

    /// `device` is a path such as "/dev/sda".
    bool getHDInfo(const std::string& device, HDInfo& info);

    /// The number of the drive under a partition, or kNoDrive. Partitions have no letters here: any absolute path on
    /// one names it, so '/' is the only single character that does.
    int getPhysicalDriveFromPartitionLetter(const std::string& path);
    int getPhysicalDriveFromPartitionLetter(char letter);

private:
    std::vector<HDInfo> drives_;
};

} // namespace mivo
