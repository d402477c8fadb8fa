#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace mivo::os {

/// A semaphore that starts at 0 and never counts past its maximum: with the default of 1, many releases before a wait
/// give one wake-up. (Releasing a std::counting_semaphore past its maximum is undefined.)
class Semaphore {
public:
    Semaphore() = default;
    explicit Semaphore(int maximum) : maximum_(maximum) {}

    int Maximum() const { return maximum_; }

    void Release() { TryRelease(1); }

    /// Returns the count before, or nothing when the new one would not fit.
    std::optional<int> TryRelease(int count) {
        // Notifies under the lock, because the waiter may destroy the semaphore as soon as it wakes.
        const std::lock_guard lock(mutex_);
        if (count > maximum_ - count_) {
            return std::nullopt;
        }
        changed_.notify_all();
        return std::exchange(count_, count_ + count);
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return Take(); });
    }

    /// False when the time ran out.
    bool WaitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return Take(); });
    }

private:
    bool Take() { return std::exchange(count_, std::max(count_ - 1, 0)) > 0; }

    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    int maximum_ = 1;
};

} // namespace mivo::os
