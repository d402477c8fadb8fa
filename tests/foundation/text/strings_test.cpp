/*
 * Covers case changes, replacing, trimming, splitting and number parsing, mostly at inputs that
 * could loop forever, overflow or cut a character apart.
 */
#include "foundation/text/strings.h"

#include <gmock/gmock.h>

#include <climits>

#include "foundation/text/numbers.h"

namespace mivo {
namespace {

using testing::ElementsAre;

std::vector<std::wstring> Split(std::wstring_view text, std::wstring_view separator, bool trim = false) {
    std::vector<std::wstring> pieces;
    SplitText(text, separator, pieces, trim);
    return pieces;
}

TEST(Strings, ChangesCaseBeyondAscii) {
    EXPECT_EQ(ChangeCase(L"ÄЖi录I", kLowerCase), L"äжi录i");
    // The byte \xFF is not UTF-8 and must pass through unchanged.
    EXPECT_EQ(ChangeCase("äжi\xFF", 2), "ÄЖI\xFF");
    EXPECT_TRUE(EqualsNoCase(L"Größe", L"GRÖßE"));
    EXPECT_FALSE(EqualsNoCase(L"a", L"ab"));
}

TEST(Strings, ReplacesAndAlwaysEnds) {
    EXPECT_EQ(ReplaceFirst(L"a-b-c", L"-", L"+"), L"a+b-c");
    EXPECT_EQ(ReplaceFirst(L"abc", L"", L"+"), L"abc");
    std::wstring text = L"aaa";
    // Replaced text is not searched again, so three letters become six and the call ends.
    EXPECT_EQ(ReplaceAll(text, L"a", L"aa"), L"aaaaaa");
    EXPECT_EQ(ReplaceAll(text, L"", L""), L"aaaaaa");
    // Repeating this would never end, since the replacement contains the search text; the text is
    // left as it is.
    EXPECT_EQ(ReplaceAllRepeated(text, L"a", L"aa"), L"aaaaaa");
    EXPECT_EQ(ReplaceAllRepeated(text, L"", L"b"), L"aaaaaa");
    // Passes go on until nothing matches: six letters, then three, two and one.
    EXPECT_EQ(ReplaceAllRepeated(text, L"aa", L"a"), L"a");
}

TEST(Strings, TrimsOneKindAtATime) {
    EXPECT_EQ(Trim(L" \t\r\nx y\n\r\t "), L"x y");
    // Spaces go first, then tabs. The space behind the tab stays, because its turn is over.
    EXPECT_EQ(Trim(L" \t x"), L" x");
    EXPECT_EQ(TrimA("   "), "");
    // The set is matched by whole characters, not by their bytes, and the mark in the middle
    // stays.
    EXPECT_EQ(TrimCharsA("。，录。音。", "，。"), "录。音");
    EXPECT_EQ(TrimChars(L" x ", L""), L" x ");
}

TEST(Strings, SplitsKeepingEmptyPiecesButTheLast) {
    EXPECT_THAT(Split(L"a,,b", L","), ElementsAre(L"a", L"", L"b"));
    EXPECT_THAT(Split(L",a,b,", L","), ElementsAre(L"", L"a", L"b"));
    // The separator counts as a whole, so the single colon in b:c does not split.
    EXPECT_THAT(Split(L" a :: b:c", L"::", true), ElementsAre(L"a", L"b:c"));
    EXPECT_THAT(Split(L"ab", L""), ElementsAre(L"ab"));
    EXPECT_THAT(Split(L"", L","), ElementsAre());
}

TEST(Numbers, ReadTheStartOfATextAndSaturate) {
    EXPECT_EQ(ParseInt(L" -12kHz"), -12);
    EXPECT_EQ(ParseInt(L"abc"), 0);
    // This is 2^32 + 1, which would wrap to 1 in 32 bits.
    EXPECT_EQ(ParseInt(L"4294967297"), INT_MAX);
    EXPECT_EQ(ParseInt64(L"-99999999999999999999"), INT64_MIN);
    EXPECT_EQ(ParseDouble(L"+1.5e2x"), 150);
}

} // namespace
} // namespace mivo
