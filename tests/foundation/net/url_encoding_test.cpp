#include "foundation/net/url_encoding.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

TEST(UrlEncoding, EncodesWithAndWithoutReservedCharacters) {
    EXPECT_EQ(UrlEncode("a b+c._-*~", false), "a%20b%2Bc._-*%7E");
    EXPECT_EQ(UrlEncode("x=1&y=%41", false), "x%3D1%26y%3D%2541");
    EXPECT_EQ(UrlEncode("/x?y=%41&z=%4%", true), "/x?y=%41&z=%254%25");
    EXPECT_EQ(BuildUrlWithQuery("u", {{"b", "1&2"}, {"a b", ""}}, true), "u?a%20b=&b=1%262");
    EXPECT_EQ(BuildQueryString({{"b", "1&2"}, {"a", "x"}}, false), "a=x&b=1&2");
    EXPECT_EQ(BuildUrlWithQuery("u", {}, true), "u?");
}

TEST(UrlEncoding, DecodesAllButMeaningfulEscapes) {
    EXPECT_EQ(UrlDecode("%41%2F+%2B%20%E4%BD%A0%zz%-1%4"), "%41%2F   你%zz%-1%4");
    EXPECT_EQ(UrlDecodeToUtf8("%C4%E3"), "你");
}

TEST(UrlEncoding, NormalizingEncodesRawTextAndLeavesEscapes) {
    EXPECT_EQ(NormalizeUrl("http://h/a b+你", true), "http://h/a%20b%20%E4%BD%A0");
    EXPECT_EQ(NormalizeUrl("http://h/\xC4\xE3", true), "http://h/%E4%BD%A0");
    const std::string escaped = "http://h/?a=%2B&b=%2541&c=%C4%E3&d=%7e";
    EXPECT_EQ(NormalizeUrl(escaped, true), escaped);
}

} // namespace
} // namespace mivo
