#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace mivo {

/// A re-entrant lock that ignores an unlock by a thread that does not hold it.
class CCriticalLock {
public:
    void Lock();
    bool TryLock();
    void Unlock();

    // For std::lock_guard and its kin.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    void NoteEntry();

    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> holder_;
    int depth_ = 0;
};

} // namespace mivo
