#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace mivo::os {

/// A semaphore that starts at 0 and never counts past 1, so many releases before a wait give one wake-up.
/// (Releasing a std::binary_semaphore twice is undefined.)
class Semaphore {
public:
    void Release() {
        // Notifies under the lock, because the waiter may destroy the semaphore as soon as it wakes.
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_one();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return std::exchange(released_, false); });
    }

    /// False when the time ran out.
    bool WaitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return std::exchange(released_, false); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

} // namespace mivo::os
