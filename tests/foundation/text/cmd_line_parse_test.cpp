/*
 * Parses command lines of /key=value pairs, builds them again and checks that the pairs survive
 * the trip.
 */
#include "foundation/text/cmd_line_parse.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

std::wstring Get(const CCmdLineParse& line, const wchar_t* key) {
    // Stays in place when the key is missing, which tells that apart from an empty value.
    std::wstring value = L"(none)";
    line.get(key, value);
    return value;
}

TEST(CmdLineParse, ReadsPairs) {
    CCmdLineParse line;
    // Keys ignore case, so /N =2 replaces /n=1. The /z=1 inside quotes belongs to the value of /q.
    ASSERT_TRUE(line.parse(LR"(/A=1 /b="x y" /c= /empty="" /url=http://h/?k=v /q="/z=1" /n=1 /N =2)"));
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"/a", L"1"},    {L"/B", L"x y"},    {L"/c", L""},  {L"/empty", L""}, {L"/url", L"http://h/?k=v"},
        {L"/q", L"/z=1"}, {L"/z", L"(none)"}, {L"/n", L"2"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(Get(line, key), value) << key;
    }
    EXPECT_FALSE(line.parse(L"plain"));
    EXPECT_STREQ(line.getErrText(), L"Err:无法解析命令行参数\r\nplain");
    // A failed parse also drops the pairs read before it.
    EXPECT_EQ(Get(line, L"/a"), L"(none)");
}

TEST(CmdLineParse, ReadsItsOwnArgumentsWithoutTheProgram) {
    // The first argument looks like a pair but must be skipped. The unquoted value of /a ends at
    // its space, leaving "two".
    const wchar_t* arguments[] = {L"/bin/x=1", L"/a=two words", L"/b=2"};
    CCmdLineParse line(3, arguments);
    ASSERT_TRUE(line.parseOwn());
    std::wstring text;
    line.build(text);
    EXPECT_EQ(text, LR"(/a="two" /b="2")");
}

TEST(CmdLineParse, AQuoteInAValueCannotAddArguments) {
    const std::wstring hostile = LR"(x" /ppid="666)";
    CCmdLineParse line;
    line.set(L"/ppid", L"\"12\"");
    line.set(L"/verinfo", hostile);
    std::wstring text;
    // Quotes within a value are written doubled and read back as one, so the embedded /ppid stays
    // text and the real one remains 12.
    line.build(text);
    EXPECT_EQ(text, LR"(/ppid="12" /verinfo="x"" /ppid=""666")");
    ASSERT_TRUE(line.parse(text));
    EXPECT_EQ(Get(line, L"/ppid"), L"12");
    EXPECT_EQ(Get(line, L"/verinfo"), hostile);
}

} // namespace
} // namespace mivo
