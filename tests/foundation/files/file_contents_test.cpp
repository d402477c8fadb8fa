/*
 * Checks reading and writing whole files, the description of a file, and the making of launchers.
 * The tests work on real files in a temporary folder and compare exact bytes, including nulls, odd
 * names, links and permissions. Failure is reported by false or -1, and a failed call must not
 * leave stale output, a stray file or a damaged target.
 */
#include "foundation/files/file_contents.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "foundation/files/file_info.h"
#include "foundation/files/shortcut.h"
#include "foundation/text/encoding.h"
#include "platform/os/resources.h"
#include "support/process.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(FileContents, KeepsEveryByteUnderAnyName) {
    const test::TempDir dir;
    // The s suffix keeps the null inside the first part. The length is 3 + 70000 + 3 = 70006.
    const std::string content = "a\0b"s + std::string(70000, '\0') + "end";
    // The name starts with bytes that are not valid UTF-8 and is 250 bytes long. Linux file
    // systems commonly allow 255, which leaves little room for a longer temporary name beside it.
    const fs::path name = dir / ("\xC2\xBC\xD2\xF4 '录'" + std::string(240, 'n'));
    ASSERT_TRUE(WriteWholeFile(FromPath(name), content.data(), content.size()));
    EXPECT_EQ(test::ReadFile(name), content);
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(FromPath(name), bytes));
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(GetFileLength(FromPath(name).c_str()), 70006);
}

TEST(FileContents, FailsCleanlyOnWhatIsNoFile) {
    const test::TempDir dir;
    // Opening a pipe that has no other end can block for good, so it has to be recognised as no
    // regular file.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A length of 0 is refused and must not create the file, as the check after the loop confirms.
    EXPECT_FALSE(WriteWholeFile(dir.Wide(L"missing"), "x", 0));
    for (const std::wstring& path : {dir.Wide(L"missing/file"), dir.Wide(L"pipe"), dir.Wide(), L""s}) {
        std::string bytes = "stale";
        EXPECT_FALSE(WriteWholeFile(path, "x", 1));
        EXPECT_FALSE(ReadFileBytes(path, bytes));
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(GetFileSize64(path), -1);
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(GetFileLength(nullptr), -1);
}

TEST(FileContents, ReplacingKeepsLinksAndPermissions) {
    const test::TempDir dir;
    const fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    test::WriteFile(dir / "real", "old content");
    fs::permissions(dir / "real", permissions);
    fs::create_symlink("real", dir / "link");
    // The link must stay a link while its target gets the new text, which is shorter than the old
    // and must leave no tail of it.
    EXPECT_TRUE(WriteWholeFile(dir.Wide(L"link"), "new", 3));
    EXPECT_EQ(test::ReadFile(dir / "real"), "new");
    EXPECT_EQ(fs::status(dir / "real").permissions(), permissions);
}

TEST(FileContents, ReadsGbkTextWithoutOverrunningTheBuffer) {
    const test::TempDir dir;
    test::WriteFile(dir / "old.txt", "\xC2\xBC\xD2\xF4!");
    std::wstring buffer = L"....";
    // The size is in bytes. The five GBK bytes decode to three characters, so room for two fails
    // and leaves the buffer alone. Room for three is enough, with no terminator added: the last
    // dot stays.
    EXPECT_FALSE(ReadTextFileToBuffer(dir.Wide(L"old.txt"), buffer.data(), 2 * sizeof(wchar_t)));
    EXPECT_EQ(buffer, L"....");
    EXPECT_TRUE(ReadTextFileToBuffer(dir.Wide(L"old.txt"), buffer.data(), 3 * sizeof(wchar_t)));
    EXPECT_EQ(buffer, L"录音!.");
}

TEST(FileContents, AMissingResourceLeavesTheTargetAlone) {
    const test::TempDir dir;
    // The explicit length keeps the null byte, where a plain literal would end at it.
    os::RegisterResource(L"RAWDATA", 1, std::string_view("a\0b", 3));
    EXPECT_TRUE(SaveResourceToFile(1, L"RAWDATA", dir.Wide(L"sound")));
    EXPECT_FALSE(SaveResourceToFile(2, L"RAWDATA", dir.Wide(L"sound")));
    EXPECT_FALSE(SaveResourceToFile(1, L"OTHER", dir.Wide(L"sound")));
    EXPECT_EQ(test::ReadFile(dir / "sound"), "a\0b"s);
}

TEST(FileInfo, DescribesAFileInLocalTime) {
    const test::TempDir dir;
    // In a POSIX zone the sign is reversed: CST-8 is eight hours ahead of UTC, so 06:07:09 becomes
    // 14:07:09.
    const test::ScopedVariable zone("TZ", "CST-8");
    // The dot is in the folder's name, so it must not be taken for the start of an extension. The
    // size is 1.5 * 1024 bytes.
    test::WriteFile(dir / "v1.2/take", std::string(1536, 'x'));
    // Sets the modification time alone. The access time stays recent, which lets the test tell the
    // two apart.
    test::RunCommand({"touch", "-m", "-d", "2024-03-05 06:07:09 UTC", dir / "v1.2/take"});

    CFileInfo info(dir.Wide(L"v1.2/take"));
    EXPECT_EQ(info.GetTimeText(FileTime::LastWrite, L"-", true, true, true, true, true, true), L"2024-03-05-14-07-09");
    EXPECT_EQ(info.GetTimeText(FileTime::LastWrite, L":", false, false, false, true, true, false), L"14:07");
    EXPECT_EQ(info.GetTimeText(FileTime::LastWrite, L":", false, false, false, false, false, false), L"");
    EXPECT_GT(info.GetTime(FileTime::LastAccess).year, 2024);
    EXPECT_EQ(info.GetSizeText(), L"1.5KB");
    EXPECT_EQ(info.GetFolder(), dir.Wide(L"v1.2"));
    EXPECT_EQ(info.GetTitle(), L"take");
    EXPECT_EQ(info.GetExtension(), L"");

    // A failed Load clears the values of the file described before.
    EXPECT_FALSE(info.Load(dir.Wide(L"missing")));
    EXPECT_EQ(info.GetSize(), 0U);
    EXPECT_EQ(info.GetTime(FileTime::LastWrite), DateTime());
}

TEST(Shortcut, IsALauncherThatItsTextsCannotAlter) {
    const test::TempDir dir;
    // The line break in the comment is written as the two characters \n, so it cannot start a key
    // of its own. A % is doubled because it introduces a field code in Exec, and the $ in the
    // quoted program path gets two backslashes, one for each level of escaping.
    ASSERT_TRUE(CreateShortcut(dir.Wide(L"menu/录音.desktop"), L"/opt/my app/$run", LR"(-q "a b" 5%f)",
                               L"one\nExec=evil", L""));
    EXPECT_EQ(test::ReadFile(dir / "menu/录音.desktop"), R"([Desktop Entry]
Type=Application
Name=录音
Comment=one\nExec=evil
Exec="/opt/my app/\\$run" -q "a b" 5%%f
Path=)" + (dir / "menu").string() + "\n");
    EXPECT_NE(fs::status(dir / "menu/录音.desktop").permissions() & fs::perms::owner_exec, fs::perms::none);
}

} // namespace
} // namespace mivo
