#include "foundation/files/folders.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "foundation/files/data_paths.h"
#include "foundation/files/file_operations.h"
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

/// Makes the folder the root of this process, so that a helper that goes for the root can harm nothing else, then
/// exits with 0 when every helper has left the root and its content alone. Each one that hasn't is named.
[[noreturn]] void TryTheRootIn(const fs::path& folder) {
    if ((geteuid() != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) || chroot(folder.c_str()) != 0 ||
        chdir("/") != 0) {
        std::perror("cannot change the root");
        std::_Exit(2);
    }
    const std::pair<const char*, bool> refusals[] = {
        {"EmptyDirectory /", EmptyDirectory(L"/", true)},
        {"EmptyDirectory //", EmptyDirectory(L"//", false)},
        {"EmptyDirectory /keep/..", EmptyDirectory(L"/keep/..", true)},
        {"RemoveDirectoryTree /", RemoveDirectoryTree(L"/", true)},
        {"DeleteFilesInFolder /", DeleteFilesInFolder(L"/")},
        {"DeleteFilesInFolder /keep/root/", DeleteFilesInFolder(L"/keep/root/")},
        {"DeletePath /", DeletePath(L"/")},
        {"DeletePath /.", DeletePath(L"/.")},
        {"MovePath /", MovePath(L"/", L"/keep", false)},
        {"CopyPath /", CopyPath(L"/", L"/keep", false)},
        {"KeepAside /", KeepAside(L"/")},
    };
    bool kept = true;
    for (const auto& [name, done] : refusals) {
        if (done) {
            std::fprintf(stderr, "%s succeeded\n", name);
            kept = false;
        }
    }
    const bool usable = MakeDirs(L"/") == 0 && CreateDirectories(L"/") && GetDriveFreeBytes(L"/") > 0 &&
                        DeletePath(L"/keep/root") && std::distance(fs::directory_iterator("/"), {}) == 2 &&
                        fs::exists("/keep/take.mp3") && fs::exists("/file");
    if (!usable) {
        std::fprintf(stderr, "the root or its content changed\n");
    }
    std::_Exit(kept && usable ? 0 : 1);
}

TEST(Folders, NoHelperEmptiesMovesOrDeletesTheRoot) {
    const test::TempDir dir;
    WriteFile(dir / "keep/take.mp3", "x");
    WriteFile(dir / "file", "y");
    fs::create_directory_symlink("/", dir / "keep/root");
    EXPECT_EXIT(TryTheRootIn(dir.Path()), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(dir / "keep/take.mp3") && fs::exists(dir / "file"));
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
