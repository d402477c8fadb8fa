/*
 * Runs a regular expression wrapper on wide and narrow text, covering repeated matches, group
 * selection, default arguments and error texts.
 */
#include "foundation/text/reg_ex.h"

#include <gmock/gmock.h>

namespace mivo {
namespace {

TEST(RegEx, FindsAllMatchesAndGetsPastEmptyOnes) {
    CRegEx<std::wstring> regex;
    std::vector<std::vector<std::wstring>> matches;
    // The second match has no b, so its group comes back as an empty string.
    ASSERT_TRUE(regex.fetchAll(matches, L"a(b)?", L"ab a"));
    EXPECT_EQ(matches, (decltype(matches){{L"ab", L"b"}, {L"a", L""}}));
    // b* matches nothing at the a; the search must then move on by one to find b rather than loop.
    ASSERT_TRUE(regex.fetchAll(matches, L"b*", L"ab"));
    EXPECT_EQ(matches, (decltype(matches){{L""}, {L"b"}}));
}

TEST(RegEx, PicksGroupsAndFallsBackOnItsDefaults) {
    CRegEx<std::string> regex;
    regex.setDefaultPattern("k=(\\d+)");
    regex.setDefaultText("a k=12 k=3");
    // Empty arguments stand for the defaults set above.
    EXPECT_EQ(regex.fetchGroup("", "", 1, ""), "12");
    // Index -1 joins the whole match and its groups, here "k=5" and "5".
    EXPECT_EQ(regex.fetchGroup("", "k=5", -1, ","), "k=5,5");
    EXPECT_EQ(regex.fetchGroup("", "", 2, "") + regex.fetchGroup("", "", -2, ""), "");
}

TEST(RegEx, OnlyABadPatternLeavesAnErrorText) {
    CRegEx<std::string> regex;
    std::vector<std::string> match;
    // With no default set, an empty pattern just fails, as does one that finds nothing.
    EXPECT_FALSE(regex.fetch(match, "", "a") || regex.fetch(match, "b", "a"));
    EXPECT_STREQ(regex.getErrText(), L"");
    EXPECT_FALSE(regex.fetch(match, "(", "a"));
    EXPECT_THAT(std::wstring(regex.getErrText()), testing::StartsWith(L"fetch boost::bad_expression "));
}

} // namespace
} // namespace mivo
