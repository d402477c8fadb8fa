#include "foundation/system/runtime_stack.h"

#include <gmock/gmock.h>

#include "foundation/system/process_modules.h"
#include "platform/crash/registers.h"
#include "platform/os/folders.h"

namespace mivo {
namespace {

TEST(RuntimeStack, NamesFileLineModuleAndFunction) {
    CRuntimeStack stack;
    const int line = __LINE__ + 1;
    stack.CaptureCurrent();
    EXPECT_THAT(stack.GetText(), testing::ContainsRegex("runtime_stack_test.cpp\\(" + std::to_string(line) +
                                                        "\\) : [a-z_]+_test at mivo::.*::TestBody\\(\\)\n"));
    EXPECT_THAT(stack.GetText(), testing::HasSubstr(" at main()\n"));
}

TEST(RuntimeStack, WritesAsManyFramesAsAsked) {
    ucontext_t here{};
    getcontext(&here);
    for (const int limit : {0, 1, 3}) {
        std::ostringstream text;
        EXPECT_TRUE(WalkStack(text, crash::MakeContext(here), limit, "*"));
        EXPECT_EQ(text.str(), std::string(limit, '*'));
    }
    EXPECT_FALSE(WalkStack(std::cout, crash::MakeContext(here), 1, nullptr));
    EXPECT_EQ(CRuntimeStack(crash::CrashInfo()).GetText(), "");
}

TEST(RuntimeStack, CanBeSteppedThrough) {
    ucontext_t here{};
    const int line = __LINE__ + 1;
    ASSERT_EQ(getcontext(&here), 0);
    CSym_Engine engine;
    ASSERT_TRUE(engine.Start(crash::MakeContext(here)));
    std::string file;
    EXPECT_EQ(engine.GetLine(file), line);
    EXPECT_THAT(file, testing::EndsWith("runtime_stack_test.cpp"));
    EXPECT_EQ(engine.GetModule(), os::ExecutablePath().filename());
    std::vector<std::string> callers;
    while (engine.NextFrame()) {
        callers.push_back(engine.GetSymbol());
    }
    EXPECT_THAT(callers, testing::Contains("main"));
    EXPECT_EQ(engine.GetLine(file), 0);
}

TEST(RuntimeStack, ExpandsTheEscapesOfTheFrameFormat) {
    const crash::StackFrame frame{
        .module = "m", .function = "f", .functionOffset = 1, .file = "a.cpp", .line = 2, .lineOffset = 3};
    EXPECT_EQ(FormatFrame(frame, "%f %l+%ld %m %s+%sd %%s %x %"), "a.cpp 2+3 m f()+1 %s %x %");
    EXPECT_EQ(crash::FormatFrame({}, crash::kDefaultFrameFormat), " (0) : ?.? at ?()\n");
}

TEST(ProcessModules, ListTheProgramAndItsLibraries) {
    CSnapModule snapshot;
    ASSERT_TRUE(snapshot.Snapshot(getpid()));
    EXPECT_THAT(snapshot.GetEntries(), testing::Contains(testing::Field(&crash::Module::path, os::ExecutablePath())));
    CEnumProcessModules modules;
    ASSERT_TRUE(modules.Enum(getpid()));
    EXPECT_TRUE(CSym_Guard::Instance().LoadModule(modules.GetModule(0)));
    EXPECT_EQ(modules.GetModule(modules.GetCount()), 0U);
    EXPECT_FALSE(modules.Enum(-1));
}

} // namespace
} // namespace mivo
