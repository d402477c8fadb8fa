#pragma once

#include <pthread.h>

#include <atomic>

namespace mivo::os {

/// Stops a thread from outside, at whatever point it has reached: a real-time signal whose handler waits for the
/// resume. The thread keeps the locks that it holds, so whoever is to resume it must not need any of them; code that
/// takes such a lock puts a SuspensionBarrier around it.
class ThreadSuspender {
public:
    /// Makes the calling thread suspendable. The same thread destroys the object; a thread has one at a time.
    ThreadSuspender();
    ~ThreadSuspender();
    ThreadSuspender(const ThreadSuspender&) = delete;
    ThreadSuspender& operator=(const ThreadSuspender&) = delete;

    /// The calling thread's, or null when it can't be suspended.
    static ThreadSuspender* Current();

    /// Returns at once; the thread stops a moment later. Suspensions do not nest.
    void Suspend();
    void Resume();

private:
    friend class SuspensionBarrier;

    static void WaitWhileSuspended();

    const pthread_t thread_;
    /// A futex word.
    std::atomic<int> suspended_ = 0;
};

/// Puts off a suspension of the calling thread until the end of the scope.
class SuspensionBarrier {
public:
    SuspensionBarrier();
    ~SuspensionBarrier();
    SuspensionBarrier(const SuspensionBarrier&) = delete;
    SuspensionBarrier& operator=(const SuspensionBarrier&) = delete;
};

} // namespace mivo::os
