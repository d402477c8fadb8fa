/*
 * Checks the ini reader and writer against exact file contents. Open gives a new CFileIni on the
 * fixture's path and OpenWith puts given bytes there first, so a test can look at the same file
 * through several objects and sections. Writes must keep the encoding, line ends and foreign lines
 * of an existing file, and a failed write must leave it untouched. Reads fall back to the caller's
 * default when a key is absent or the file cannot be read.
 */
#include "foundation/data/file_ini.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>
#include <thread>

#include "foundation/text/encoding.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace mivo {
namespace {

using testing::ElementsAre;

class FileIni : public testing::Test {
protected:
    // Choosing a file that does not exist creates it, holding just a UTF-16 byte order mark, as
    // the first test shows.
    CFileIni Open(const std::wstring& section = L"main") const {
        CFileIni ini;
        ini.SetFile(FromPath(path));
        ini.SetSection(section);
        return ini;
    }
    CFileIni OpenWith(std::string_view bytes) const {
        test::WriteFile(path, bytes);
        return Open();
    }

    const test::TempDir dir;
    const std::filesystem::path path = dir / "设 置's.ini";
};

TEST_F(FileIni, WritesANewFileAsUtf16) {
    CFileIni ini = Open();
    EXPECT_EQ(test::ReadFile(path), "\xFF\xFE");
    // The && chain fixes the order of the writes, and new keys are appended in that order.
    EXPECT_TRUE(ini.WriteString(L"name", L"录音🎙") && ini.WriteInt64(L"big", -5000000000) &&
                ini.WriteFloat(L"f", 0.5F) && ini.WriteBool(L"on", true) && ini.WriteByte(L"byte", 255) &&
                ini.WriteList(L"list", {L"", L"a", L""}));
    EXPECT_EQ(test::ReadFile(path),
              WideToUtf16Le(L"\uFEFF[main]\r\nname=录音🎙\r\nbig=-5000000000\r\nf=0.500000\r\n"
                            L"on=1\r\nbyte=255\r\nlist=a,\r\n"));
    EXPECT_EQ(ini.GetInt64(L"big"), -5000000000);
}

TEST_F(FileIni, ReadsTypedValuesWithFallbacks) {
    // Section and key names match whatever their case and surrounding spaces. Of the n lines, the
    // one before any section, the one in [other] and the commented one do not count, and N = 4
    // wins over n=5 because it comes first.
    const CFileIni ini = OpenWith(
        "n=1\n[other]\nn=2\n [ MAIN ] ; note\n;n=3\n N = 4 \nn=5\nempty=\nword=true\nminus=-1\n"
        "quoted=\" a=b \"\nhex=0x1F\nlist= a ,,b,\nf=2.5x\n[last]\nlater=6");
    EXPECT_EQ(ini.GetInt(L"n"), 4);
    EXPECT_EQ(ini.GetInt(L"later", 9), 9);
    // An empty value counts as absent and gives the fallback, but a text that is no number gives
    // 0.
    EXPECT_EQ(ini.GetInt(L"empty", 9), 9);
    EXPECT_EQ(ini.GetInt(L"word", 9), 0);
    EXPECT_EQ(ini.GetString(L"empty", L"fallback"), L"fallback");
    EXPECT_EQ(ini.GetString(L"quoted"), L" a=b ");
    EXPECT_EQ(ini.GetFloat(L"f"), 2.5F);
    EXPECT_EQ(ini.GetProfileInt(L"hex"), 31);
    EXPECT_TRUE(ini.GetBool(L"n") && ini.GetBool(L"empty", true));
    // A bool is true for the positive number 4; -1 and the word "true" both give false, and the
    // fallback is not used for them.
    EXPECT_FALSE(ini.GetBool(L"word", true) || ini.GetBool(L"minus", true));
    EXPECT_THAT(ini.GetList(L"list"), ElementsAre(L"a", L"", L"b", L""));
    EXPECT_THAT(ini.GetList(L"missing"), ElementsAre());
}

TEST_F(FileIni, AWriteKeepsTheRestOfTheFile) {
    CFileIni ini = OpenWith("; 说明\n[Main]\nA = 1\nnonsense\nb=2\n\n[other]\na=3");
    // An existing key is rewritten in place, a new one goes after the last key of its section and
    // before the blank line, and a new section goes to the end, after the line break that a=3
    // lacked.
    EXPECT_TRUE(ini.WriteInt(L"a", 7) && ini.WriteInt(L"c", 8) && Open(L"new").WriteInt(L"a", 9));
    EXPECT_EQ(test::ReadFile(path), "; 说明\n[Main]\na=7\nnonsense\nb=2\nc=8\n\n[other]\na=3\n[new]\na=9\n");
}

TEST_F(FileIni, AnyValueComesBackWholeWhateverTheEncoding) {
    // The starts are UTF-16, no mark, UTF-8 with a mark, and GBK. The bytes D2 F4 are not valid
    // UTF-8, which tells the last one apart.
    for (const char* start : {"\xFF\xFE", "", "\xEF\xBB\xBF", "[old]\r\nk=\xC2\xBC\xD2\xF4\r\n"}) {
        CFileIni ini = OpenWith(start);
        // Read before the writes, to show that they do not garble a text that was already there.
        const std::wstring old = Open(L"old").GetString(L"k");
        for (const std::wstring& value :
             std::vector<std::wstring>{std::wstring(5000, L'长'), L" padded\t", L"\"quoted\"", L"'", L"a;b=[c]",
                                       Utf8ToWide("/\xD2\xF4\xFF")}) {
            EXPECT_TRUE(ini.WriteString(L"k", value));
            EXPECT_EQ(ini.GetString(L"k"), value);
        }
        EXPECT_EQ(Open(L"old").GetString(L"k"), old);
    }
    EXPECT_EQ(Open(L"old").GetString(L"k"), L"录音");
}

TEST_F(FileIni, AFailedWriteLeavesTheFileAsItWas) {
    CFileIni ini = OpenWith("[main]\na=1\n");
    // Written as it is, this value would end its line and start another section.
    EXPECT_FALSE(ini.WriteString(L"a", L"2\n[web]\nurl=evil"));
    EXPECT_FALSE(ini.WriteInt(L"a=b", 2) || ini.WriteInt(L"[a", 2) || ini.WriteInt(L"", 2) ||
                 Open(L"a]").WriteInt(L"a", 2));
    // 500 characters do not fit in a limit of 100, so the write breaks off. The count below then
    // shows that no temporary file stays behind.
    EXPECT_FALSE((test::FullDisk(100), ini.WriteString(L"a", std::wstring(500, L'x'))));
    EXPECT_EQ(test::ReadFile(path), "[main]\na=1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(FileIni, AFileThatMayNotBeReadOrWrittenIsNotReplaced) {
    using std::filesystem::perms;
    CFileIni ini = OpenWith("[main]\na=1\n");
    // A file that can be written but not read is refused as well, since its other lines could not
    // be kept.
    for (const perms rights : {perms::owner_write, perms::owner_read}) {
        permissions(path, rights);
        test::RunUnprivileged([&] {
            EXPECT_EQ(ini.GetInt(L"a", 9), rights == perms::owner_read ? 1 : 9);
            EXPECT_FALSE(ini.WriteInt(L"b", 2));
        });
    }
    EXPECT_EQ(test::ReadFile(path), "[main]\na=1\n");
}

TEST_F(FileIni, DamagedFilesGiveFallbacksAndCanBeWrittenAgain) {
    // The fixed seed makes the noise the same in every run.
    std::mt19937 random(1);
    std::string noise(3001, ' ');
    std::ranges::generate(noise, [&] { return static_cast<char>(random()); });
    // The odd length of the noise leaves half a UTF-16 unit after the mark. In the last case 21
    // bytes end inside the = sign: 2 for the mark, 12 for [main], 4 for the line end, 2 for a, and
    // one more.
    for (const std::string& bytes : {noise, "\xFF\xFE" + noise, std::string("\xFF"), std::string("[main"),
                                     std::string(64, '\0'), WideToUtf16Le(L"\uFEFF[main]\r\na=1").substr(0, 21)}) {
        CFileIni ini = OpenWith(bytes);
        EXPECT_EQ(ini.GetInt(L"a", 9), 9);
        EXPECT_TRUE(ini.WriteInt(L"a", 1));
        EXPECT_EQ(ini.GetInt(L"a", 9), 1);
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(Open().GetInt(L"a", 9), 9);
    EXPECT_FALSE(Open().WriteInt(L"a", 1));
}

TEST_F(FileIni, WritersOnSeveralThreadsKeepEachOthersKeys) {
    std::vector<std::jthread> writers;
    for (int i = 0; i < 8; ++i) {
        // Each thread has its own CFileIni, so reading, changing and writing the file must be
        // guarded by something that the objects share.
        writers.emplace_back([this, i] { Open().WriteInt(std::to_wstring(i), i); });
    }
    // Destroying the jthreads joins them, so the writes are over before the keys are read.
    writers.clear();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Open().GetInt(std::to_wstring(i), -1), i);
    }
}

} // namespace
} // namespace mivo
