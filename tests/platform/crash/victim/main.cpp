// Usage: crash_victim <how to end> [dump file]

#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <iostream>
#include <map>
#include <thread>

#include "foundation/system/catch_helper_dll.h"
#include "platform/crash/dump_file.h"

namespace {

// Set by main for the dump writer, a lambda that captures nothing.
const char* dumpPath = nullptr;
// Gives the debugger a name by which to reach the number that main keeps on the heap.
const int* heapValue = nullptr;

class Printer : public mivo::CDumpCatchObserverBase {
    int OnCrash(const mivo::crash::CrashInfo* info, const char* text) override {
        // The process id shows where the observer runs. The last line is flushed, as the tests
        // wait for it.
        std::cout << "report of signal " << info->record.code << " from process " << getpid() << '\n'
                  << text << "end of report" << std::endl;
        return 1;
    }
};

void WriteNowhere() {
    *static_cast<volatile int*>(nullptr) = 1;
}

void CallNowhere() {
    // Volatile, so that the null is read at run time and the call is really made.
    void (*volatile function)() = nullptr;
    function();
}

int Recurse(int depth) {
    // The depth rises from 0, so the stack ends before the recursion does. The addition after the
    // call keeps it from becoming a loop.
    return depth < 0 ? 0 : Recurse(depth + 1) + 1;
}

void CrashTwoThreads() {
    // Holds each thread until both are there, so that they crash at nearly the same time.
    std::barrier together(2);
    const auto crash = [&] {
        together.arrive_and_wait();
        WriteNowhere();
    };
    const std::jthread first(crash), second(crash);
}

void CrashAChild() {
    // The child dies in here; the parent goes on and ends normally.
    if (fork() == 0) {
        WriteNowhere();
    }
    int status = 0;
    wait(&status);
}

void Abort() {
    std::abort();
}

const std::map<std::string_view, void (*)()> kEndings = {
    {"write", WriteNowhere},      {"call", CallNowhere},  {"abort", Abort},          {"overflow", [] { Recurse(0); }},
    {"threads", CrashTwoThreads}, {"child", CrashAChild}, {"wait", [] { pause(); }},
};

} // namespace

int main(int count, char** arguments) {
    const mivo::CCatchHelperDll library;
    if (!library.GetInterface()) {
        return 1;
    }
    Printer printer;
    mivo::IDumpCatchMgr* manager = library.GetInterface()->GetCatchMgr();
    if (count > 2) {
        dumpPath = arguments[2];
        manager->SetDumpWriter([](const mivo::crash::CrashInfo* info) -> int {
            return WriteDump(dumpPath, mivo::crash::DumpType::FullMemory, info);
        });
    }
    manager->SetObserver(&printer);
    const auto value = std::make_unique<int>(4711);
    heapValue = value.get();
    // Printed last, when observer, dump writer and heap value are in place.
    std::cout << "ready" << std::endl;
    kEndings.at(arguments[1])();
}
