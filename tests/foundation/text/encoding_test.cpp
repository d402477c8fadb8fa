/*
 * Converts text between UTF-8, wide characters, UTF-16LE and GBK, and checks that arbitrary file
 * name bytes come back unchanged.
 */
#include "foundation/text/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/os/utf8.h"

namespace mivo {
namespace {

using namespace std::string_literals;

TEST(Encoding, ConvertsCharactersOfEveryLength) {
    // The s suffix keeps the text going past its embedded zero.
    const std::string utf8 = "a\0é录🎙"s;
    const std::wstring wide = L"a\0é录🎙"s;
    // The last character, U+1F399, needs the surrogate pair D83C DF99, stored low byte first.
    const std::string utf16 = "a\0\0\0\xE9\0\x55\x5F\x3C\xD8\x99\xDF"s;
    EXPECT_EQ(Utf8ToWide(utf8), wide);
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(WideToUtf16Le(wide), utf16);
    // The odd byte at the end is dropped.
    EXPECT_EQ(Utf16LeToWide(utf16 + 'x'), wide);
    EXPECT_EQ(WideToUtf8(std::wstring{0xD800, 0x110000}), "\uFFFD\uFFFD");
}

TEST(Encoding, AnyBytesSurviveTheTripThroughWideTextAndUtf16) {
    // Overlong, a surrogate, the stand-in's own encoding, beyond Unicode, cut short, GBK.
    std::vector<std::string> names = {"\xC0\xAF",         "\xED\xA0\x80", "\xED\xB2\x80",
                                      "\xF4\x90\x80\x80", "\xE5\xBD",     "\xC2\xBC\xD2\xF4"};
    // Guards the samples themselves: a valid one would not exercise the handling of stray bytes.
    for (const std::string& name : names) {
        EXPECT_FALSE(os::IsValidUtf8(name));
    }
    // The fixed seed gives the same names in each run.
    std::mt19937 random(1);
    for (int i = 0; i < 2000; ++i) {
        std::ranges::generate(names.emplace_back(8, ' '), [&] { return static_cast<char>(random()); });
    }
    for (const std::string& name : names) {
        ASSERT_EQ(ToPath(Utf16LeToWide(WideToUtf16Le(FromPath(name)))).native(), name);
    }
}

TEST(Encoding, DecodesStoredTextByItsMarkThenAsUtf8ThenAsGbk) {
    for (const char* bytes : {"录音", "\xEF\xBB\xBF录音", "\xFF\xFE\x55\x5F\xF3\x97", "\xC2\xBC\xD2\xF4"}) {
        EXPECT_EQ(DecodeText(bytes), L"录音");
    }
    // A lead byte without its second byte is not GBK text.
    EXPECT_EQ(GbkToWide("\xD2"), std::nullopt);
    // Neither UTF-8 nor GBK fits, yet the bytes survive the way back.
    EXPECT_EQ(WideToUtf8(DecodeText("a\xFF")), "a\xFF");
    EXPECT_EQ(DecodeText(""), L"");
}

TEST(Encoding, RecognisesTheShapeOfUtf8) {
    // Only the pattern of lead and continuation bytes counts, so lead bytes that standard UTF-8
    // never uses pass too.
    for (const char* bytes : {"é", "a录b", "🎙", "\xFC\x80\x80\x80\x80\x80", "\xFF\x80\x80\x80\x80"}) {
        EXPECT_TRUE(IsUtf8Text(bytes)) << bytes;
    }
    // Plain ASCII and empty text do not count, as at least one multi-byte sequence is required;
    // the others are cut short or have a stray byte.
    for (const char* bytes : {"", "abc", "a\xC3", "\x80", "\xC3z", "é\x80"}) {
        EXPECT_FALSE(IsUtf8Text(bytes)) << bytes;
    }
}

} // namespace
} // namespace mivo
