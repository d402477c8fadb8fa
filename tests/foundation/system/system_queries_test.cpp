#include <gmock/gmock.h>
#include <sys/personality.h>

#include "foundation/system/disks.h"
#include "foundation/system/hard_disk_info.h"
#include "foundation/system/sys_info.h"
#include "foundation/system/sys_special_folder.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "foundation/text/strings.h"
#include "platform/os/folders.h"
#include "platform/os/system_info.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

/// While it lives, the kernel tells this process and its children that it is a version 2.6.
class OldKernelPersona {
public:
    OldKernelPersona() { personality(old_ | UNAME26); }
    OldKernelPersona(const OldKernelPersona&) = delete;
    OldKernelPersona& operator=(const OldKernelPersona&) = delete;
    ~OldKernelPersona() { personality(old_); }

private:
    int old_ = personality(0xFFFFFFFF); // Asks without changing it.
};

std::string Shell(const std::string& script) {
    return test::RunCommand({"sh", "-c", script});
}

TEST(SysInfo, AgreesWithTheSystemsOwnTools) {
    EXPECT_EQ(WideToUtf8(CSysInfo::GetOSName()), Shell(". /etc/os-release; printf %s \"$PRETTY_NAME\""));
    EXPECT_EQ(CSysInfo::GetOSBits(), std::stoi(Shell("getconf LONG_BIT")));
    VersionNumbers version;
    ASSERT_TRUE(CSysInfo::GetOSVersion(version));
    EXPECT_THAT(Shell("uname -r"),
                testing::StartsWith(FormatString("%d.%d.%d", version.major, version.minor, version.build)));
    EXPECT_EQ(IsInternetConnected(), !Shell("ip -4 route show default; ip -6 route show default").empty());
}

TEST(SysInfo, WhatLinuxLacksAnswersAsAQueryThatFailed) {
    EXPECT_FALSE(CSysInfo::IsWin10() || CSysInfo::IsWin7() || CSysInfo::IsWinXP() || IsWow64());
    EXPECT_FALSE(EnablePrivilege(L"SeShutdownPrivilege"));
    EXPECT_EQ(GetFileVersion(L"/bin/sh"), VersionNumbers());
    EXPECT_EQ(CSysSpecialFolder::GetFavorites() + CSysSpecialFolder::GetRecent(), L"");
    EXPECT_FALSE(ExitSystem(3, true) || ExitSystem(-1, false)) << "not a mode, so nothing is asked";
}

TEST(SysInfo, TheSystemsVersionIsReadOnce) {
    const VersionNumbers* const first = GetOsVersion();
    const VersionNumbers read = *first;
    const std::string release = os::QueryKernel().release;
    const OldKernelPersona oldKernel;
    ASSERT_NE(os::QueryKernel().release, release);
    const VersionNumbers* const second = GetOsVersion();
    EXPECT_EQ(second, first);
    EXPECT_EQ(*second, read);
}

TEST(SysInfo, ReadsTheDistributionsNameInAnyQuotes) {
    EXPECT_EQ(os::ParseDistributionName("NAME=x\nPRETTY_NAME='Some Linux'\nID=x\n"), "Some Linux");
    EXPECT_EQ(os::ParseDistributionName(R"(PRETTY_NAME="Some \"7\"")"), "Some \"7\"");
    EXPECT_EQ(os::ParseDistributionName("PRETTY_NAME=Bare"), "Bare");
}

TEST(SysSpecialFolder, FollowsTheUsersFolders) {
    const std::wstring home = FromPath(os::HomeFolder());
    test::WriteFile(os::ConfigHome() / "user-dirs.dirs",
                    "XDG_MUSIC_DIR=\"$HOME/音乐\"\nXDG_DOWNLOAD_DIR=\"$HOME/In box\"\n");
    EXPECT_EQ(CSysSpecialFolder::GetMyMusic(), home + L"/音乐/");
    EXPECT_EQ(CSysSpecialFolder::GetDownloads(), home + L"/In box");
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), home + L"/.local/share/");
    EXPECT_EQ(CSysSpecialFolder::GetWindows(), L"");
}

TEST(Disks, SpaceIsThatOfTheFileSystemThatWouldHoldThePath) {
    const test::TempDir folder;
    const std::wstring path = folder.Wide(L"not/yet/there.mp3");
    std::uint64_t freeBytes = 0, totalBytes = 0;
    std::wstring error;
    ASSERT_TRUE(GetDiskSpace(path, freeBytes, totalBytes, error));
    EXPECT_EQ(totalBytes, std::stoull(Shell("df -B1 --output=size " + folder.Path().string() + " | tail -1")));
    EXPECT_TRUE(HasDiskSpace(path, 1, 1));
    EXPECT_FALSE(HasDiskSpace(path, 1, totalBytes));
    EXPECT_FALSE(HasDiskSpace(path, 2, UINT64_MAX)) << "the sum must not wrap";

    EXPECT_FALSE(GetDiskSpace(L"", freeBytes, totalBytes, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,路径非法,");
    EXPECT_EQ(totalBytes, 0U);
}

TEST(Disks, ListsTheMountedDrives) {
    CDriveList drives;
    const std::vector<std::wstring> roots = drives.GetDrives(kAnyDrive);
    EXPECT_THAT(roots, testing::AllOf(testing::Contains(L"/"), testing::Not(testing::Contains(L"/proc/"))));
    EXPECT_THAT(roots, testing::Contains(drives.PickMostFreeDrive(kAnyDrive)));
    EXPECT_THAT(roots, testing::Contains(FindDriveWithMostFreeSpace(false, kAnyDrive)));
    EXPECT_THAT(drives.GetDrives(DriveType::Fixed),
                testing::Not(testing::Contains(FindDriveWithMostFreeSpace(false, DriveType::Fixed))));
    EXPECT_FALSE(drives.IsMostFreeDrive(L"/proc", kAnyDrive));

    std::vector<wchar_t> buffer(1 << 16);
    EXPECT_EQ(GetLogicalDrivesAsUser(2, buffer.data()), ERANGE);
    EXPECT_EQ(GetLogicalDrivesAsUser(buffer.size(), buffer.data()), 0);
    EXPECT_EQ(buffer.data(), roots.front());
}

TEST(Disks, TellsTheKindsOfMountsApart) {
    std::vector<std::pair<std::string, DriveType>> found;
    for (const os::Volume& volume : os::ParseVolumes(R"(1 0 0:1 / / rw - overlay overlay rw
2 1 0:2 / /proc rw - proc proc rw
3 1 0:3 / /run/user/1000 rw - tmpfs tmpfs rw
4 1 8:1 / /media/My\040Disk rw shared:1 master:2 - ext4 /dev/unplugged rw
5 1 8:2 / /running rw - ext4 /dev/covered rw
6 1 0:4 / /running rw - tmpfs tmpfs rw
7 1 0:5 / /net rw - nfs4 host:/share rw
8 1 7:0 / /snap/core ro - squashfs /dev/loop0 ro
broken - line
)")) {
        found.emplace_back(volume.mountPoint, volume.type);
    }
    EXPECT_EQ(found, (decltype(found){{"/", DriveType::Fixed},
                                      {"/media/My Disk", DriveType::Fixed},
                                      {"/running", DriveType::Memory},
                                      {"/net", DriveType::Remote}}));
}

TEST(HardDiskInfo, ReadsTheDrivesThatTheKernelLists) {
    std::vector<std::wstring> names;
    SplitText(Utf8ToWide(Shell("cd /sys/block; LC_ALL=C ls -d */device 2>/dev/null | cut -d/ -f1")), L"\n", names,
              false);
    CHardDiskInfo disks;
    EXPECT_EQ(disks.EnumDrives(), !names.empty());
    ASSERT_EQ(disks.GetDrives().size(), names.size());
    HDInfo info;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(disks.getHDInfo("/dev/" + WideToUtf8(names[i]), info));
        EXPECT_EQ(info, disks.GetDrives()[i]);
    }
    // The root of a container lies on no drive that it can see.
    if (Shell("findmnt -no SOURCE -T /usr").starts_with("/dev/")) {
        EXPECT_TRUE(disks.GetSystemDriveInfo(info)) << disks.getErrText();
    }
    EXPECT_FALSE(disks.GetDriveInfo(-1, info) || disks.getHDInfo("/dev/null", info));
    EXPECT_EQ(disks.getPhysicalDriveFromPartitionLetter('Q'), -1);
    EXPECT_STREQ(disks.getErrText(), L"Err:CreateFile,CHardDiskInfo::getPhysicalDriveFromPartitionLetter,205,2");
}

TEST(HardDiskInfo, FindsTheSerialNumberOfASataDisk) {
    const test::TempDir disk;
    test::WriteFile(disk / "device/model", "Disk 860\n");
    test::WriteFile(disk / "device/vpd_pg80", std::string("\0\x80\0\x04S3Z9", 8));
    const os::DiskIdentity identity = os::ReadDiskIdentity(disk.Path());
    EXPECT_EQ(identity.vendor + '|' + identity.product + '|' + identity.serialNumber, "|Disk 860|S3Z9");
}

} // namespace
} // namespace mivo
