#include "foundation/system/debug_str.h"

#include <gtest/gtest.h>

#include "support/scoped_variable.h"

namespace mivo {
namespace {

void Trace() {
    CDebugStr::PrintLine(L"Type:%d,%s", 2, L"录 100%s");
    std::_Exit(0);
}

// The switch is read once, so each case needs a process of its own.
TEST(DebugStr, PrintsBehindTheTimeAndOnlyWhenSwitchedOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool on : {true, false}) {
        const test::ScopedVariable debug("MIVO_DEBUG", on ? "1" : "0");
        EXPECT_EXIT(Trace(), testing::ExitedWithCode(0),
                    on ? "^[0-9]{8} ..-..-..[.][0-9]{3} Type:2,录 100%s\r\n$" : "^$");
    }
}

} // namespace
} // namespace mivo
