/*
 * Runs the separate program crash_victim, because a real crash would end the test itself, and
 * judges the crash catching from outside: by exit status, printed report and what gdb reads from a
 * dump. The victim's first argument chooses its end, an optional second one the dump file. Its
 * output sets the pace: "ready" means that catching is in place, "end of report" that the observer
 * is done.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "platform/crash/dump_file.h"
#include "platform/os/folders.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace mivo::crash {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

constexpr int kEndedBySignal = 128;

std::filesystem::path Victim() {
    // The victim must lie in the same folder as the test program.
    return os::ExecutablePath().parent_path() / "crash_victim";
}

/// Runs the victim without a core file of the system's own.
test::Process Start(const std::string& arguments) {
    // The fixed stack limit makes the endless recursion hit an end on every system. The path is
    // passed as $0, but the arguments become part of the command and are split at blanks: "abort
    // /tmp/x" gives two. Through exec, the process id is the victim's own.
    return test::Process({"sh", "-c", "ulimit -c 0; ulimit -s 8192; exec \"$0\" " + arguments, Victim()});
}

// The text must be the last of the output. After a time-out the test is marked as failed and goes
// on with what there is.
std::string WaitForOutput(const test::Process& victim, const char* text) {
    EXPECT_TRUE(test::WaitUntil([&] { return victim.Output().ends_with(text); })) << victim.Errors();
    return victim.Output();
}

std::string Debug(const std::filesystem::path& program, const std::filesystem::path& dump, const char* command) {
    return test::RunCommand({"gdb", "-nx", "-batch", "-ex", "backtrace", "-ex", command, program, dump},
                            {.environment = {"DEBUGINFOD_URLS"}});
}

TEST(CrashCatching, TheObserverGetsTheStackOnceInAnotherProcessAndTheProgramEndsAsCrashed) {
    const struct {
        const char* ending;
        int signal;
        std::string function;
    } cases[] = {
        {"write", SIGSEGV, "WriteNowhere"}, {"call", SIGSEGV, "CallNowhere"},     {"abort", SIGABRT, "Abort"},
        {"overflow", SIGSEGV, "Recurse"},   {"threads", SIGSEGV, "WriteNowhere"},
    };
    for (const auto& [ending, signal, function] : cases) {
        SCOPED_TRACE(ending);
        test::Process victim = Start(ending);
        EXPECT_EQ(victim.Wait(), kEndedBySignal + signal);
        // The report comes from another process, so it may still be on its way when the victim has
        // ended.
        const std::string output = WaitForOutput(victim, "end of report\n");
        EXPECT_THAT(output, testing::StartsWith("ready\nreport of signal " + std::to_string(signal) + ' '));
        // First and last place are the same only if there is a single report, also when two
        // threads crash at once.
        EXPECT_EQ(output.find("report of"), output.rfind("report of"));
        EXPECT_THAT(output, Not(HasSubstr("from process " + std::to_string(victim.Id()) + '\n')));
        EXPECT_THAT(output,
                    ContainsRegex("main.cpp\\([1-9][0-9]*\\) : crash_victim at [^\n]*::" + function + "\\(\\)"));
    }
}

TEST(CrashCatching, ANormalEndAndTheCrashOfAChildAreNotReported) {
    test::Process victim = Start("child");
    EXPECT_EQ(victim.Wait(), 0);
    EXPECT_EQ(victim.Output(), "ready\n");
}

TEST(CrashCatching, NeitherProcessHangsWhenTheOtherIsKilled) {
    for (const bool killWatcher : {false, true}) {
        test::Process victim = Start("wait");
        WaitForOutput(victim, "ready\n");
        const std::string id = std::to_string(victim.Id());
        // In this mode the victim starts no child of its own, so the one that pgrep finds is the
        // watcher. It exists for certain only after "ready".
        const pid_t watcher = std::stoi(test::RunCommand({"pgrep", "-P", id}));
        kill(killWatcher ? watcher : victim.Id(), SIGKILL);
        // The command line of a zombie reads as empty, so this holds even before the parent has
        // collected the watcher.
        EXPECT_TRUE(
            test::WaitUntil([&] { return test::ReadFile("/proc/" + std::to_string(watcher) + "/cmdline").empty(); }));
        if (killWatcher) {
            // With nobody left to report to, the victim must still die of its signal instead of
            // waiting.
            victim.Signal(SIGABRT);
            EXPECT_EQ(victim.Wait(), kEndedBySignal + SIGABRT);
        }
    }
}

TEST(CrashCatching, TheLibraryComesFromTheProgramsFolderOnly) {
    const test::TempDir folder;
    std::filesystem::copy(Victim(), folder.Path());
    const std::string elsewhere = Victim().parent_path();
    // The library is missing beside the copied program, but both the working folder and the search
    // path offer it. Neither may help, so the victim returns 1.
    test::Process victim({"env", "-C", elsewhere, "LD_LIBRARY_PATH=" + elsewhere, folder / "crash_victim", "child"});
    EXPECT_EQ(victim.Wait(), 1);
    EXPECT_THAT(victim.Errors(), HasSubstr("无法加载DLL,catchhelper.dll"));
}

TEST(DumpFile, ShowsADebuggerTheStackAndTheHeapOfTheCrash) {
    const test::TempDir folder;
    test::Process victim = Start("abort " + (folder / "dump").string());
    WaitForOutput(victim, "end of report\n");
    // Following the pointer works only if the dump contains the heap.
    const std::string session = Debug(Victim(), folder / "dump", "print *'(anonymous namespace)::heapValue'");
    // The count of 3 is program name, "abort" and dump path.
    EXPECT_THAT(session, ContainsRegex("SIGABRT.*Abort \\(\\).*main \\(count=3.* = 4711"));
    // A dump holds the memory of the program, so only its owner may read it.
    EXPECT_EQ(status(folder / "dump").permissions(), std::filesystem::perms(0600));
}

TEST(DumpFile, ShowsTheCallingThreadWithoutACrash) {
    const test::TempDir folder;
    ASSERT_TRUE(WriteDump(folder / "dump", DumpType::Normal, nullptr));
    EXPECT_THAT(Debug(os::ExecutablePath(), folder / "dump", "echo"), ContainsRegex("WriteDump.*TestBody"));

    // An empty CrashInfo has to make the call fail, and no half-made file may stay behind.
    const CrashInfo gone;
    EXPECT_FALSE(WriteDump(folder / "failed", DumpType::Normal, &gone));
    EXPECT_FALSE(exists(folder / "failed"));
}

} // namespace
} // namespace mivo::crash
