/*
 * Checks the JSON writer and the flat reader. CJsonCppData collects strings, arrays and objects
 * separately and joins them in ToString, where empty parts may be left out and conflicts come to
 * light. CJsonCppReader goes the other way and turns an object of simple members into a map of
 * texts, or reports failure.
 */
#include <gmock/gmock.h>

#include "foundation/data/json_cpp_data.h"
#include "foundation/data/json_cpp_reader.h"
#include "foundation/text/encoding.h"

namespace mivo {
namespace {

using Members = std::map<std::string, std::string>;

TEST(JsonCppData, WritesAnObjectWithoutItsEmptyParts) {
    CJsonCppData data;
    EXPECT_EQ(data.ToString(), L"");
    data.SetString(L"text", L"录\"音" + Utf8ToWide("\xFF"));
    data.AddStringArrayItem(L"list", L"1");
    data.AddStringArrayItem(L"list", L"2");
    // An empty object creates the array but adds no item to it, hence "none":[] below.
    data.AddObjectArrayItem(L"none", {});
    data.AddObjectArrayItem(L"rows", {{L"k", L"v"}});
    // The empty object is left out of the text, yet Has still finds it.
    data.SetObject(L"empty", {});
    data.SetObject(L"object", {{L"a", L"b"}});
    EXPECT_EQ(data.ToString(),
              LR"({"list":["1","2"],"none":[],"object":{"a":"b"},"rows":[{"k":"v"}],"text":"录\"音�"})");

    EXPECT_TRUE(data.GetStrings().Has(L"text"));
    EXPECT_FALSE(data.GetStrings().Has(L"list"));
    EXPECT_EQ(data.GetStrings().Count(), 1U);
    EXPECT_EQ(data.GetStringArrays().Count(), 1U);
    EXPECT_EQ(data.GetObjectArrays().Count(), 2U);
    EXPECT_TRUE(data.GetObjects().Has(L"empty"));
}

TEST(JsonCppData, ItemsMakeAnArrayThatTakesNoMembers) {
    CJsonCppData data;
    data.AddItem({{L"a", L"1"}});
    // An empty item is skipped, so the array has two entries and no null.
    data.AddItem({});
    data.AddItem({{L"a", L"2"}});
    EXPECT_EQ(data.ToString(), LR"([{"a":"1"},{"a":"2"}])");
    data.SetString(L"k", L"v");
    // An array cannot take a named member. The clash shows when the text is built, not when the
    // string is set.
    EXPECT_THROW(data.ToString(), Json::LogicError);
}

TEST(JsonCppReader, TurnsSimpleMembersIntoTexts) {
    Members members;
    // 4294967295 is the largest unsigned 32-bit number. True becomes "1", and null becomes the
    // word "null".
    ASSERT_TRUE(CJsonCppReader::ParseFlatObject(R"({"i":4294967295,"r":2.5,"b":true,"n":null,"s":"音"})", members));
    EXPECT_EQ(members, (Members{{"i", "4294967295"}, {"r", "2.5"}, {"b", "1"}, {"n", "null"}, {"s", "音"}}));
}

TEST(JsonCppReader, StopsAtTheFirstMemberThatHasNoText) {
    // The two numbers lie just outside the unsigned 32-bit range on either side. Reading stops at
    // b: a stays in the map although the call fails, and c is not reached.
    for (const std::string value : {"{}", "[]", "-1", "4294967296"}) {
        Members members;
        EXPECT_FALSE(CJsonCppReader::ParseFlatObject(R"({"a":1,"b":)" + value + R"(,"c":2})", members));
        EXPECT_EQ(members, (Members{{"a", "1"}})) << value;
    }
    Members members;
    EXPECT_FALSE(CJsonCppReader::ParseFlatObject("{", members));
}

TEST(JsonCppReader, CheckMemberSaysWhatIsWrong) {
    using testing::ThrowsMessage;
    EXPECT_THAT([] { CJsonCppReader::CheckMember(Json::arrayValue, "k"); },
                ThrowsMessage<std::runtime_error>(testing::StrEq("Error:json 不是对象")));
    EXPECT_THAT([] { CJsonCppReader::CheckMember(Json::objectValue, "k"); },
                ThrowsMessage<std::runtime_error>(testing::StrEq("Error:json对象key不存在\r\nk")));
}

} // namespace
} // namespace mivo
