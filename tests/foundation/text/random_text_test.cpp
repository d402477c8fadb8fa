/*
 * Checks the alphabet of random strings and the cutting of text into pieces of fixed length.
 */
#include "foundation/text/random_text.h"

#include <gmock/gmock.h>

#include <set>

#include "foundation/text/strings.h"

namespace mivo {
namespace {

TEST(RandomText, UsesEveryLetterAndDigitAndNothingElse) {
    // With 62 symbols each is expected about 161 times, so a missing one is no accident.
    const std::string text = RandomStringA(10'000);
    EXPECT_THAT(text, testing::Each(testing::Truly(isalnum)));
    EXPECT_EQ(std::set(text.begin(), text.end()).size(), 62U);
    EXPECT_NE(RandomString(16), RandomString(16));
}

TEST(SplitByLength, AppendsWholePiecesAndTheRest) {
    std::vector<std::wstring> pieces;
    for (const wchar_t* text : {L"abcdefg", L"abc", L"ab", L""}) {
        // Pieces are appended over the calls; an empty text adds one empty piece.
        SplitByLength(text, 3, pieces);
    }
    // A length of 0 means no cutting.
    SplitByLength(L"whole", 0, pieces);
    EXPECT_THAT(pieces, testing::ElementsAre(L"abc", L"def", L"g", L"abc", L"ab", L"", L"whole"));
}

} // namespace
} // namespace mivo
