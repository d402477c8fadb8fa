#include "foundation/files/file_operations.h"

#include <gmock/gmock.h>

#include <future>
#include <map>
#include <set>

#include "foundation/files/folders.h"
#include "foundation/files/unique_name.h"
#include "platform/os/file_io.h"
#include "support/full_disk.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

void Fill(const test::TempDir& dir, const Files& files) {
    for (const auto& [name, bytes] : files) {
        test::WriteFile(dir / name, bytes);
    }
}

Files FilesIn(const test::TempDir& dir) {
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_directory()) {
            files[entry.path().lexically_relative(dir.Path())] = test::ReadFile(entry);
        }
    }
    return files;
}

std::unique_ptr<test::TempDir> TempDirIn(const fs::path& parent) {
    const test::ScopedVariable temporary("TMPDIR", parent);
    return std::make_unique<test::TempDir>();
}

/// The parameter says whether the target is on another file system.
class Move : public testing::TestWithParam<bool> {
protected:
    const test::TempDir from;
    const std::unique_ptr<test::TempDir> to = TempDirIn(GetParam() ? "/dev/shm" : fs::temp_directory_path());
};

TEST_P(Move, NeverOverwrites) {
    Fill(from, {{"a.mp3", "new"}});
    Fill(*to, {{"a.mp3", "old"}, {"a (2).mp3", "older"}});
    ASSERT_EQ(os::RenameNoReplace(from / "a.mp3", *to / "a.mp3") == std::errc::cross_device_link, GetParam());

    EXPECT_FALSE(MovePath(from.Wide(L"a.mp3"), to->Wide(L"a.mp3"), false));
    EXPECT_TRUE(MovePath(from.Wide(L"a.mp3"), to->Wide(), true));
    EXPECT_EQ(FilesIn(*to), (Files{{"a.mp3", "old"}, {"a (2).mp3", "older"}, {"a (3).mp3", "new"}}));
    EXPECT_EQ(FilesIn(from), Files());
}

TEST_P(Move, CarriesAFolderWithItsTimesAndLinks) {
    Fill(from, {{"live/'录 音'.mp3", "1"}, {"live/sub/\xFF", "2"}});
    fs::create_symlink("sub/\xFF", from / "live/link");
    const auto time = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(from / "live/sub/\xFF", time);

    EXPECT_TRUE(MovePath(from.Wide(L"live/"), to->Wide(L"new/place"), false));
    EXPECT_EQ(FilesIn(*to),
              (Files{{"new/place/'录 音'.mp3", "1"}, {"new/place/sub/\xFF", "2"}, {"new/place/link", "2"}}));
    EXPECT_TRUE(fs::is_symlink(*to / "new/place/link"));
    EXPECT_EQ(fs::last_write_time(*to / "new/place/link"), time);
    EXPECT_TRUE(fs::is_empty(from.Path()));
}

TEST_P(Move, LosesNothingOnAFullDisk) {
    const Files take = {{"a.mp3", std::string(100000, 'x')}};
    Fill(from, take);
    const bool moved = (test::FullDisk(5000), MovePath(from.Wide(L"a.mp3"), to->Wide(), false));
    EXPECT_EQ(moved, !GetParam());
    EXPECT_EQ(FilesIn(from), moved ? Files() : take);
    EXPECT_EQ(FilesIn(*to), moved ? take : Files());
}

INSTANTIATE_TEST_SUITE_P(AcrossFileSystems, Move, testing::Bool());

TEST(FileOperations, CopyReplacesMergesOrRenames) {
    const test::TempDir dir;
    Fill(dir, {{"a/x", "new"}, {"b/a/x", "old"}, {"b/a/y", "kept"}});
    EXPECT_TRUE(CopyPath(dir.Wide(L"a"), dir.Wide(L"b"), false));
    EXPECT_TRUE(CopyPath(dir.Wide(L"a/x"), dir.Wide(L"b/a/y"), true));
    EXPECT_EQ(FilesIn(dir), (Files{{"a/x", "new"}, {"b/a/x", "new"}, {"b/a/y", "kept"}, {"b/a/y (2)", "new"}}));
}

TEST(FileOperations, RefusesWhatMakesNoSense) {
    const test::TempDir dir;
    Fill(dir, {{"a/x", "1"}});
    for (const auto operation : {MovePath, CopyPath}) {
        EXPECT_FALSE(operation(dir.Wide(L"a"), dir.Wide(L"a/inside"), false));
        EXPECT_FALSE(operation(dir.Wide(L"a/x"), dir.Wide(L"a/x"), false));
        EXPECT_FALSE(operation(dir.Wide(L"missing"), dir.Wide(L"b"), false));
        EXPECT_FALSE(operation(dir.Wide(L"a/x"), L"", false));
        EXPECT_FALSE(operation(L"", dir.Wide(L"b"), false));
    }
    EXPECT_EQ(FilesIn(dir), (Files{{"a/x", "1"}}));
}

TEST(FileOperations, AProtectedFolderFailsEachChangeAndLosesNothing) {
    const test::TempDir dir;
    const Files files = {{"locked/x", "1"}, {"y", "2"}};
    Fill(dir, files);
    fs::permissions(dir / "locked", fs::perms::owner_write, fs::perm_options::remove);
    test::RunUnprivileged([&] {
        const std::wstring locked = dir.Wide(L"locked/");
        EXPECT_FALSE(IsFolderWritable(locked));
        EXPECT_FALSE(CreateDirectories(locked + L"new"));
        EXPECT_FALSE(MovePath(dir.Wide(L"y"), locked, true));
        EXPECT_FALSE(MovePath(locked + L"x", dir.Wide(), true));
        EXPECT_FALSE(CopyPath(dir.Wide(L"y"), locked, true));
        EXPECT_FALSE(EmptyDirectory(locked, true));
        EXPECT_FALSE(DeleteFilesInFolder(locked));
        EXPECT_FALSE(DeletePath(locked));
    });
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(FilesIn(dir), files);
}

TEST(FileOperations, DeleteTakesALinkButNotItsTarget) {
    const test::TempDir dir;
    Fill(dir, {{"a/x", "1"}});
    fs::create_directory_symlink("a", dir / "link");
    EXPECT_TRUE(DeletePath(dir.Wide(L"link/")));
    EXPECT_FALSE(DeletePath(dir.Wide(L"link")));
    EXPECT_EQ(FilesIn(dir), (Files{{"a/x", "1"}}));
    EXPECT_TRUE(DeletePath(dir.Wide(L"a")));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(UniqueName, ClaimsTheFirstFreeName) {
    const test::TempDir dir;
    Fill(dir, {{"a.mp3", "take"}});
    const std::wstring taken = dir.Wide(L"a.mp3");
    EXPECT_EQ(MakeUniqueFileName(taken), dir.Wide(L"a_mivoAudio.mp3"));
    EXPECT_EQ(MakeUniqueConvertFileName(dir.Wide(L"b"), true), dir.Wide(L"b"));
    EXPECT_EQ(MakeUniqueConvertFileName(dir.Wide(L"b"), false), dir.Wide(L"b(0)"));
    EXPECT_EQ(MakeUniqueConvertFileName(taken, true), dir.Wide(L"a_convert.mp3"));
    EXPECT_EQ(MakeUniqueConvertFileName(taken, true), dir.Wide(L"a_convert(0).mp3"));
    EXPECT_EQ(MakeUniqueConvertFileName(dir.Wide(L"no/c.mp3"), true), dir.Wide(L"no/c.mp3"));
    EXPECT_EQ(FilesIn(dir),
              (Files{{"a.mp3", "take"}, {"a_convert.mp3", ""}, {"a_convert(0).mp3", ""}, {"b", ""}, {"b(0)", ""}}));

    std::vector<std::future<std::wstring>> claims;
    for (int i = 0; i < 16; ++i) {
        claims.push_back(std::async(std::launch::async, MakeUniqueConvertFileName, taken, false));
    }
    std::set<std::wstring> names;
    for (auto& claim : claims) {
        names.insert(claim.get());
    }
    EXPECT_EQ(names.size(), claims.size());
}

} // namespace
} // namespace mivo
