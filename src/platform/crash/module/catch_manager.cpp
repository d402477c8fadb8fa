#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/crash/catch_interface.h"
#include "platform/crash/module/crash_handler.h"
#include "platform/crash/stack_walker.h"

namespace mivo::crash {
namespace {

std::string StackText(const ThreadContext& context) {
    std::string text;
    for (const StackFrame& frame : StackWalker(context.processId).Walk(context)) {
        text += FormatFrame(frame, kDefaultFrameFormat);
    }
    return text;
}

/// The whole life of the watcher process. It never returns or unwinds into the program that it is a copy of, and runs
/// none of that program's exit handlers.
[[noreturn]] void Watch(int socket, CDumpCatchObserverBase& observer, IDumpCatchMgr::DumpWriter writeDump) noexcept {
    prctl(PR_SET_NAME, "crash-watcher");
    CrashInfo info;
    if (TEMP_FAILURE_RETRY(recv(socket, &info, sizeof info, 0)) == sizeof info) {
        const std::string text = StackText(info.context);
        if (writeDump) {
            writeDump(&info);
        }
        shutdown(socket, SHUT_RDWR); // Lets the crashed process go.
        observer.OnCrash(&info, text.c_str());
        std::fflush(nullptr);
    }
    _exit(0);
}

class CatchManager final : public IDumpCatchExport, public IDumpCatchMgr {
public:
    ~CatchManager() { StopWatcher(); }

    IDumpCatchMgr* GetCatchMgr() override { return this; }

    bool SetObserver(CDumpCatchObserverBase* observer) override {
        StopWatcher();
        return !observer || StartWatcher(*observer);
    }

    void SetDumpWriter(DumpWriter writer) override { dumpWriter_ = writer; }

private:
    bool StartWatcher(CDumpCatchObserverBase& observer) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            return false;
        }
        os::FileDescriptor programEnd(ends[0]);
        const os::FileDescriptor watcherEnd(ends[1]);
        std::fflush(nullptr); // Or the watcher would write the buffered output a second time.
        watcher_ = fork();
        if (watcher_ < 0) {
            return false;
        }
        if (watcher_ == 0) {
            programEnd = {}; // However the program ends, the watcher then reads the end of the stream.
            Watch(watcherEnd.Get(), observer, dumpWriter_);
        }
        // Where Yama is active, a child may read its parent's memory only by invitation.
        prctl(PR_SET_PTRACER, watcher_);
        socket_ = std::move(programEnd);
        program_ = getpid();
        InstallCrashHandler(socket_.Get());
        return true;
    }

    void StopWatcher() {
        RemoveCrashHandler();
        if (watcher_ > 0 && program_ == getpid()) {
            shutdown(socket_.Get(), SHUT_RDWR);
            TEMP_FAILURE_RETRY(waitpid(watcher_, nullptr, 0));
        }
        socket_ = {};
        watcher_ = -1;
    }

    DumpWriter dumpWriter_ = nullptr;
    os::FileDescriptor socket_;
    pid_t program_ = -1;
    pid_t watcher_ = -1;
};

} // namespace
} // namespace mivo::crash

mivo::IDumpCatchExport* getBLLDumpCatchMgrExportInterface() {
    static mivo::crash::CatchManager manager;
    return &manager;
}
