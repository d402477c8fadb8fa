/*
 * Checks MD5 digests of texts and files against known values, and the comparison of two files. The
 * flag chooses lower-case or upper-case hex digits.
 */
#include "foundation/data/md5.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(Md5, GivesTheVectorsOfRfc1321) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    };
    for (const auto& [text, digest] : vectors) {
        EXPECT_EQ(Md5HexOfText(text, true), digest);
    }
    // The wide text has the digest of the three bytes "abc", so it is converted before hashing and
    // its wchar_t memory is not what is hashed.
    EXPECT_EQ(Md5HexOfWideText(L"abc", false), L"900150983CD24FB0D6963F7D28E17F72");
}

TEST(Md5, DigestsAndComparesFiles) {
    const test::TempDir folder;
    const std::string million(1'000'000, 'a');
    test::WriteFile(folder / "a", million);
    test::WriteFile(folder / "same", million);
    // Differs from the first file by one byte at the very end, so comparing just the beginnings
    // would not tell them apart.
    test::WriteFile(folder / "other", million + 'a');
    EXPECT_EQ(Md5HexOfFile(folder.Wide(L"a"), true), L"7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_TRUE(FilesHaveSameContent(folder.Wide(L"a"), folder.Wide(L"same")));
    EXPECT_FALSE(FilesHaveSameContent(folder.Wide(L"a"), folder.Wide(L"other")));
}

TEST(Md5, AFileThatCannotBeReadHasNoDigestAndEqualsNothing) {
    // The last two open, and fail at the first read.
    for (const wchar_t* path : {L"/missing", L"/", L"/proc/self/mem"}) {
        EXPECT_EQ(Md5HexOfFile(path, true), L"") << path;
        // Each path is compared with itself. Two empty digests are equal as strings, so a failed
        // read has to be ruled out before they are compared.
        EXPECT_FALSE(FilesHaveSameContent(path, path)) << path;
    }
}

} // namespace
} // namespace mivo
