/*
 * Checks the document builder whose setters return the document, so that calls can be chained and
 * documents nested. The tests compare the finished text, in which keys are sorted and not in the
 * order of the calls.
 */
#include "foundation/data/json_document.h"

#include <gtest/gtest.h>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

TEST(JsonDocument, WritesCompactUtf8InKeyOrder) {
    CqJsonCpp document;
    EXPECT_EQ(document.ToString(), "null");
    document.SetString(L"window", L"old").SetStrings({{L"window", L"主\"\n"}, {L"名", Utf8ToWide("a\xFF")}});
    document.SetStringArray(L"none", {}).AddStringArrayItem(L"tags", L"a").AddStringArrayItem(L"tags", L"b");
    // The empty array leaves no member at all, whereas an empty document inside an array is
    // written as null.
    document.SetObjectArray(L"items", {CqJsonCpp().SetString(L"id", L"1"), CqJsonCpp()});
    // Both accessors create what is missing, and the string is set through the reference.
    document.ObjectAt(L"ext").StringAt(L"k") = L"v";
    EXPECT_EQ(document.ToWString(),
              LR"({"ext":{"k":"v"},"items":[{"id":"1"},null],"tags":["a","b"],"window":"主\"\n","名":"a�"})");
}

TEST(JsonDocument, AnObjectReplacesAStringButAnArrayCannot) {
    // The object wins although the string is set after it, so the order of these calls does not
    // decide.
    EXPECT_EQ(CqJsonCpp().SetObject(L"k", {}).SetString(L"k", L"v").ToString(), R"({"k":null})");
    EXPECT_THROW(CqJsonCpp().SetString(L"k", L"v").AddStringArrayItem(L"k", L"v").ToString(), std::exception);
}

} // namespace
} // namespace mivo
