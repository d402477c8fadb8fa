#pragma once

#include <deque>
#include <limits>
#include <mutex>
#include <utility>

namespace mivo {

/// Hands elements from one thread to another, in order. It wakes nobody: its owner pairs it with a semaphore.
template <class T>
class CBoundedQueue {
public:
    /// Until this is called the queue takes any number of elements.
    void SetCapacity(int capacity) {
        const std::lock_guard lock(mutex_);
        capacity_ = capacity;
    }

    /// Never waits for room: a full queue drops its whole backlog first.
    void Push(T element) {
        const std::lock_guard lock(mutex_);
        if (std::ssize(elements_) >= capacity_) {
            elements_.clear();
        }
        elements_.push_back(std::move(element));
    }

    std::deque<T> TakeAll() {
        const std::lock_guard lock(mutex_);
        return std::exchange(elements_, {});
    }

    void Clear() { TakeAll(); }

private:
    int capacity_ = std::numeric_limits<int>::max();
    std::mutex mutex_;
    std::deque<T> elements_;
};

} // namespace mivo
