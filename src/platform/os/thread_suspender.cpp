#include "platform/os/thread_suspender.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>

namespace mivo::os {
namespace {

// Atomic because the thread's own signal handler reads them.
thread_local std::atomic<ThreadSuspender*> currentSuspender = nullptr;
thread_local std::atomic<int> barrierDepth = 0;

int SuspendSignal() {
    constexpr int kOffset = 4; // Libraries that want a real-time signal tend to take the first ones.
    return SIGRTMIN + kOffset;
}

} // namespace

ThreadSuspender::ThreadSuspender() : thread_(pthread_self()) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = [](int) { WaitWhileSuspended(); };
        action.sa_flags = SA_RESTART;
        sigaction(SuspendSignal(), &action, nullptr);
    });
    currentSuspender = this;

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SuspendSignal());
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

ThreadSuspender::~ThreadSuspender() {
    currentSuspender = nullptr;
}

ThreadSuspender* ThreadSuspender::Current() {
    return currentSuspender;
}

void ThreadSuspender::Suspend() {
    suspended_ = 1;
    pthread_kill(thread_, SuspendSignal());
}

void ThreadSuspender::Resume() {
    suspended_ = 0;
    syscall(SYS_futex, &suspended_, FUTEX_WAKE_PRIVATE, 1);
}

// Runs in the signal handler, hence the bare futex.
void ThreadSuspender::WaitWhileSuspended() {
    ThreadSuspender* self = currentSuspender;
    if (!self || barrierDepth > 0) {
        return;
    }
    const int interruptedError = errno;
    while (self->suspended_ == 1) {
        syscall(SYS_futex, &self->suspended_, FUTEX_WAIT_PRIVATE, 1, nullptr);
    }
    errno = interruptedError;
}

SuspensionBarrier::SuspensionBarrier() {
    ++barrierDepth;
}

SuspensionBarrier::~SuspensionBarrier() {
    --barrierDepth;
    ThreadSuspender::WaitWhileSuspended();
}

} // namespace mivo::os
