#include "foundation/files/folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/files/data_paths.h"
#include "foundation/files/free_space.h"
#include "foundation/files/known_folders.h"
#include "foundation/text/encoding.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::WriteFile;

TEST(Folders, CreationReportsItsRealResult) {
    const test::TempDir dir;
    EXPECT_EQ(MakeDirs(dir.Wide(L"a b/录\\音/")), 0);
    EXPECT_TRUE(fs::is_directory(dir / "a b/录\\音"));
    EXPECT_EQ(CreateFolderOfFile(dir.Wide(L"c/d/take.mp3")), 0);
    EXPECT_TRUE(fs::is_empty(dir / "c/d"));
    EXPECT_TRUE(CreateDirectories(L"/"));

    WriteFile(dir / "file", "x");
    EXPECT_FALSE(CreateDirectories(dir.Wide(L"file")));
    EXPECT_EQ(MakeDirs(dir.Wide(L"file/below")), -1);
    EXPECT_FALSE(CreateDirectories(L""));
    EXPECT_EQ(MakeDirs(nullptr), 22);
}

TEST(Folders, EmptyingFollowsNoLink) {
    const test::TempDir dir;
    for (const char* name : {"outside/take.mp3", "cache/top", "cache/sub/.hidden", "cache/sub/\xFF"}) {
        WriteFile(dir / name, "x");
    }
    fs::create_directory_symlink(dir / "outside", dir / "cache/sub/link");
    fs::create_directory_symlink(dir / "outside", dir / "link");

    EXPECT_FALSE(EmptyDirectory(dir.Wide(L"link/"), true));
    EXPECT_TRUE(DeleteFilesInFolder(dir.Wide(L"cache/")));
    EXPECT_FALSE(fs::exists(dir / "cache/top"));
    EXPECT_TRUE(fs::exists(dir / "cache/sub/.hidden"));
    EXPECT_TRUE(EmptyDirectory(dir.Wide(L"cache"), false));
    EXPECT_TRUE(fs::is_empty(dir / "cache/sub"));
    EXPECT_FALSE(RemoveDirectoryTree(dir.Wide(L"cache"), false));
    EXPECT_TRUE(RemoveDirectoryTree(dir.Wide(L"cache/"), true));
    EXPECT_FALSE(fs::exists(dir / "cache"));
    EXPECT_TRUE(fs::exists(dir / "outside/take.mp3"));
}

TEST(Folders, EmptyingRefusesWhatIsNoFolder) {
    const test::TempDir dir;
    WriteFile(dir / "file", "x");
    const std::wstring before = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(dir.Wide()));
    for (const wchar_t* path : {L"", L"missing", L"file"}) {
        EXPECT_FALSE(EmptyDirectory(path, true));
        EXPECT_FALSE(DeleteFilesInFolder(path));
    }
    EXPECT_TRUE(fs::exists(dir / "file"));
    SetCurrentDir(before);
}

TEST(Folders, TellsWhatCanBeWritten) {
    const test::TempDir dir;
    EXPECT_TRUE(IsFolderWritable(FromPath(dir.Path())));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_FALSE(IsFolderWritable(L"/proc") || IsFolderWritable(L"") || IsFolderWritable(dir.Wide(L"missing")));

    const std::wstring file = dir.Wide(L"file");
    EXPECT_FALSE(CanOpenExclusive(file) || IsReadOnlyFile(file) || IsPlainFile(dir.Wide()));
    std::ofstream writer(dir / "file");
    EXPECT_FALSE(CanOpenExclusive(file) || CanOpenExclusiveForRead(file));
    writer.close();
    EXPECT_TRUE(CanOpenExclusive(file) && CanOpenExclusiveForRead(file) && IsPlainFile(file));
    EXPECT_FALSE(IsReadOnlyFile(file));
    fs::permissions(dir / "file", fs::perms::owner_read);
    EXPECT_TRUE(IsReadOnlyFile(file));
}

TEST(Folders, FreeSpaceIsThatOfTheNearestExistingAncestor) {
    const test::TempDir dir;
    const auto available = static_cast<double>(fs::space(dir.Path()).available);
    EXPECT_NEAR(static_cast<double>(GetDriveFreeBytes(dir.Wide(L"not/yet/录音.mp3"))), available, available / 2);
    EXPECT_EQ(GetDriveFreeBytes(L"/proc/not/there"), 0U);
    EXPECT_EQ(GetDriveFreeBytes(L""), 0U);
}

TEST(KnownFolders, FollowTheXdgRules) {
    const test::TempDir dir;
    const test::ScopedVariable home("HOME", dir.Path());
    const test::ScopedVariable config("XDG_CONFIG_HOME", "");
    for (const auto& [value, base] : {std::pair<const char*, std::wstring>{"/数 据//", L"/数 据/"},
                                      {"/", L"/"},
                                      {"relative", dir.Wide(L".local/share/")}}) {
        const test::ScopedVariable data("XDG_DATA_HOME", value);
        EXPECT_EQ(GetTestSoundPath(), base + L"MivoSoundRecorderLumoFw/watermark/mivo_st_44100_1.pcm");
    }

    EXPECT_EQ(GetDesktopFolder(), FromPath(dir.Path()));
    WriteFile(dir / ".config/user-dirs.dirs", R"(# XDG_DESKTOP_DIR="/old"
XDG_DESKTOP_DIR="$HOME/桌面 \"1\"/"
XDG_MUSIC_DIR="/cut short)");
    EXPECT_EQ(GetDesktopFolder(), dir.Wide(L"桌面 \"1\""));
    EXPECT_EQ(GetCommonMusicFolder(), FromPath(dir.Path()));
    EXPECT_TRUE(fs::equivalent(ToPath(GetModuleDir() + L"foundation_test"), "/proc/self/exe"));
}

} // namespace
} // namespace mivo
