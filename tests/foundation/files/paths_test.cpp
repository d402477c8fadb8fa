#include "foundation/files/paths.h"

#include <gtest/gtest.h>

#include "foundation/files/known_folders.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(Paths, TakesPathsApart) {
    const struct {
        std::wstring path, folder, parent, title, extension, upper, last;
    } cases[] = {
        {L"/a/b.c.txt", L"/a/", L"/a", L"b.c", L"txt", L"/a/", L"b.c.txt"},
        {L"/a.b/file", L"/a.b/", L"/a.b", L"file", L"", L"/a.b/", L"file"},
        {L"/音 乐/\"live\"/", L"/音 乐/\"live\"/", L"/音 乐/\"live\"", L"", L"", L"/音 乐/", L"\"live\""},
        {L"/x\\y.MP3", L"/", L"/", L"x\\y", L"MP3", L"/", L"x\\y.MP3"},
        {L"/a", L"/", L"/", L"a", L"", L"/", L"a"},
        {L"/", L"/", L"/", L"", L"", L"", L""},
        {L"//", L"//", L"/", L"", L"", L"", L""},
        {L"/a//b//", L"/a//b//", L"/a//b/", L"", L"", L"/a/", L"b"},
        {L"name.", L"", L"", L"name", L"", L"", L""},
        {L"", L"", L"", L"", L"", L"", L""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::PrintToString(expected.path));
        EXPECT_EQ(GetFolderOfPath(expected.path), expected.folder);
        EXPECT_EQ(GetParentFolder(expected.path), expected.parent);
        EXPECT_EQ(GetFileTitleOfPath(expected.path), expected.title);
        EXPECT_EQ(GetExtensionOfPath(expected.path), expected.extension);
        std::wstring upper;
        std::wstring last = L"stale";
        EXPECT_EQ(GetUpperFolder(expected.path, upper), !expected.upper.empty());
        EXPECT_EQ(GetLastPathElement(expected.path, last), !expected.last.empty());
        EXPECT_EQ(upper, expected.upper);
        EXPECT_EQ(last, expected.last);
    }
}

TEST(Paths, SplitsTheFullPath) {
    const auto split = [](const std::wstring& path) {
        PathParts p;
        EXPECT_TRUE(SplitPath(path, p));
        return p.drive + L'|' + p.folder + L'|' + p.name + L'|' + p.extension + L'|' + p.lastFolderName + L'|' +
               p.wholeFolder;
    };
    EXPECT_EQ(split(L"/a/x/../b//c.txt"), L"/|a/b/|c|.txt|b|/a/b/");
    EXPECT_EQ(split(L"/c.txt"), L"/||c|.txt||/");
    EXPECT_EQ(split(L"/"), L"/|||||/");
    EXPECT_EQ(split(L"//"), L"/|||||/");
    EXPECT_EQ(split(L"/usr"), L"/|usr/|||usr|/usr/");
    EXPECT_EQ(GetDirectoryOfPath(L"/usr"), L"/usr");
    EXPECT_EQ(GetDirectoryOfPath(L"/no such"), L"/");
    EXPECT_EQ(ChangePathExtension(L"take.1.wav", L".mp3"), GetCurrentDir() + L"take.1.mp3");
    EXPECT_EQ(ChangePathExtension(L"", L".mp3"), L"");

    std::wstring full = L"stale";
    EXPECT_FALSE(GetFullPath(L"", full));
    EXPECT_EQ(full, L"");
    EXPECT_FALSE(GetFullPath(nullptr, full));
}

TEST(Paths, NamesASibling) {
    std::wstring result;
    EXPECT_TRUE(PathAppendName(L"/x/song.mp3", L"_1", NameAffix::Suffix, result));
    EXPECT_EQ(result, L"/x/song_1.mp3");
    EXPECT_TRUE(PathAppendName(L"/song.mp3", L"新", NameAffix::Prefix, result));
    EXPECT_EQ(result, L"/新song.mp3");
    EXPECT_TRUE(PathAppendName(L"live//", L"-", NameAffix::Both, result));
    EXPECT_EQ(result, GetCurrentDir() + L"-live-");
    EXPECT_FALSE(PathAppendName(L"/a", L"-", static_cast<NameAffix>(3), result));
    EXPECT_EQ(result, L"PathAppendName->未知路径操作类型,3");
}

TEST(Paths, ComparesAndConvertsSeparators) {
    EXPECT_TRUE(IsSamePath(L"/music//live/", L"/music/live"));
    EXPECT_TRUE(IsSamePath(L"/", L"//"));
    EXPECT_FALSE(IsSamePath(L"/Music", L"/music"));
    EXPECT_FALSE(IsSamePath(L"/a\\b", L"/a/b"));
    EXPECT_FALSE(IsSamePath(L"", L""));
    EXPECT_FALSE(IsSamePath(L"/", L""));
    for (auto [path, folder] : {std::pair<std::wstring, std::wstring>{L"", L""}, {L"/", L"/"}, {L"/a\\", L"/a\\/"}}) {
        NormalizeDirPath(path);
        EXPECT_EQ(path, folder);
    }
    EXPECT_EQ(ToSlashes(L"\\\\server\\share\\x"), L"\\\\server/share/x");
}

} // namespace
} // namespace mivo
