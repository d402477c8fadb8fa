#include "platform/crash/module/crash_handler.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "platform/crash/registers.h"

namespace mivo::crash {
namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

/// A watcher that hangs must not keep a dead program on the screen.
constexpr int kWatcherTimeoutMs = 60'000;

std::atomic<int> watcherSocket = -1;
std::atomic<pid_t> watchedProcess = 0;
std::atomic_flag crashed;
std::array<struct sigaction, kFatalSignals.size()> earlierActions;

/// Lets the handler run when the installing thread has overflowed its own stack.
std::array<char, 64 * 1024> handlerStack;

void Report(const siginfo_t& signal, const ucontext_t& state) {
    CrashInfo info;
    info.context = MakeContext(state);
    info.record.code = static_cast<std::uint32_t>(signal.si_signo);
    info.record.flags = static_cast<std::uint32_t>(signal.si_code);
    info.record.address = ProgramCounter(info.context);
    if (const bool fromKernel = signal.si_code > 0; fromKernel) {
        info.record.parameterCount = 1;
        info.record.faultAddress = reinterpret_cast<std::uintptr_t>(signal.si_addr);
    }
    if (send(watcherSocket, &info, sizeof info, MSG_NOSIGNAL) == sizeof info) {
        pollfd answer{.fd = watcherSocket, .events = POLLIN, .revents = 0};
        poll(&answer, 1, kWatcherTimeoutMs);
    }
}

/// Runs in a broken process with all signals blocked: system calls only, no heap, no lock.
void OnFatalSignal(int number, siginfo_t* signal, void* state) {
    // A forked child inherits the handler, but its crash is not the program's.
    if (getpid() == watchedProcess) {
        while (crashed.test_and_set()) {
            pause(); // Another thread is reporting and will end the process.
        }
        Report(*signal, *static_cast<const ucontext_t*>(state));
    }
    ::signal(number, SIG_DFL);
    raise(number);
}

} // namespace

void InstallCrashHandler(int socket) {
    watcherSocket = socket;
    watchedProcess = getpid();

    stack_t stack{};
    if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) != 0) {
        stack = {.ss_sp = handlerStack.data(), .ss_flags = 0, .ss_size = handlerStack.size()};
        sigaltstack(&stack, nullptr);
    }

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        sigaction(kFatalSignals[i], &action, &earlierActions[i]);
    }
}

void RemoveCrashHandler() {
    if (watcherSocket.exchange(-1) < 0) {
        return;
    }
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        sigaction(kFatalSignals[i], &earlierActions[i], nullptr);
    }
}

} // namespace mivo::crash
