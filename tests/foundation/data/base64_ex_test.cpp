/*
 * Checks the Base64 codec on texts, byte buffers and files. Texts go through UTF-8 in both
 * directions, while the file case compares the code with that of the system's base64 command
 * before decoding it again. Failing calls give an empty text or false and leave the reason in
 * getErrText.
 */
#include "foundation/data/base64_ex.h"

#include <gtest/gtest.h>

#include "foundation/text/encoding.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using Pair = std::pair<std::wstring, std::wstring>;

TEST(Base64, GivesTheVectorsOfRfc4648) {
    // Three bytes make four characters: "foob" has 4 bytes and gives 8 characters, two of them
    // padding, while the 6 UTF-8 bytes of the last text need none.
    for (const auto& [text, code] :
         {Pair(L"", L""), Pair(L"f", L"Zg=="), Pair(L"fo", L"Zm8="), Pair(L"foo", L"Zm9v"), Pair(L"foob", L"Zm9vYg=="),
          Pair(L"fooba", L"Zm9vYmE="), Pair(L"foobar", L"Zm9vYmFy"), Pair(L"录音", L"5b2V6Z+z")}) {
        EXPECT_EQ(CBase64Ex::EncodeText(text), code);
        EXPECT_EQ(CBase64Ex().DecodeText(code), text);
    }
}

TEST(Base64, DecodingSkipsLineBreaksAndStopsAtThePadding) {
    CBase64Ex base64;
    for (const std::string code : {"Zm9v\r\nYg==", "Zm9vYg", "Zm9vYg==\r\n\r\n", "Zm9vYg==Zm9v"}) {
        EXPECT_EQ(base64.DecodeBytes(code.data(), code.size()), "foob") << code;
    }
    // The character { has code 123, which lies outside the decode table. The group before it is
    // valid, yet its result is dropped too.
    EXPECT_EQ(base64.DecodeText(L"Zm9v{"), L"");
    EXPECT_STREQ(base64.getErrText(), L"Err:DecodeTable 索引越界,123,123");
}

TEST(Base64, BinaryFilesSurviveTheRoundTrip) {
    const test::TempDir folder;
    std::string bytes;
    for (int i = 0; i < 10'000; ++i) {
        // As 7 and 256 share no factor, the bytes run through all 256 values. The length, 3 * 3333
        // + 1, makes the code end in padding.
        bytes += static_cast<char>(i * 7);
    }
    test::WriteFile(folder / "in", bytes);
    CBase64Ex base64;
    const std::wstring code = base64.EncodeFile(folder.Wide(L"in"));
    EXPECT_TRUE(WideToUtf8(code) == test::RunCommand({"base64", "-w0", folder / "in"}));
    ASSERT_TRUE(base64.DecodeToFile(code, folder.Wide(L"out")));
    EXPECT_TRUE(test::ReadFile(folder / "out") == bytes);

    EXPECT_EQ(base64.EncodeFile(L"/missing"), L"");
    EXPECT_STREQ(base64.getErrText(), L"Err:FileGetSize,/missing");
    // /dev/null is not a folder, so this path cannot be created even by root.
    EXPECT_FALSE(base64.DecodeToFile(code, L"/dev/null/out"));
    EXPECT_STREQ(base64.getErrText(), L"Err:FileUpdate,/dev/null/out");
}

} // namespace
} // namespace mivo
