#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <sstream>
#include <thread>

#include "platform/os/alert.h"

namespace mivo {

/// A thread that runs one packaged task, with the flags through which that task is asked to stop.
template <typename Result>
class threadtask {
public:
    using Task = std::packaged_task<Result()>;

    threadtask() = default;
    explicit threadtask(Task task) { setTask(std::move(task)); }
    threadtask(const threadtask&) = delete;
    threadtask& operator=(const threadtask&) = delete;
    ~threadtask() { stop(); }

    /// Waits for an earlier task and forgets its stop flags.
    void setTask(Task task) {
        reset();
        task_ = std::move(task);
        if (task_.valid()) {
            future_ = task_.get_future();
        }
    }

    /// A plain flag is only for a task that reads it under a lock which the stopping thread also takes.
    void setStopFlag(bool* flag) { stopFlag_ = flag; }
    void setStopFlag(std::atomic<bool>* flag) { atomicStopFlag_ = flag; }

    void setStop(bool stop) {
        if (atomicStopFlag_) {
            *atomicStopFlag_ = stop;
        }
        if (stopFlag_) {
            *stopFlag_ = stop;
        }
    }

    /// True when the task is running; false when there is none to run. Throws when no thread can be started.
    bool start() {
        if (!task_.valid()) {
            return isRunning(0);
        }
        setStop(false);
        try {
            thread_ = std::thread(std::move(task_));
        } catch (const std::system_error&) {
            throw std::runtime_error("threadtask<bool>::start");
        }
        return true;
    }

    /// Waits that long for the task to finish.
    bool isRunning(int milliseconds) const {
        return thread_.joinable() &&
               future_.wait_for(std::chrono::milliseconds(milliseconds)) != std::future_status::ready;
    }

    /// 0 when there is no thread.
    std::uint64_t getThreadId() const {
        std::uint64_t id = 0;
        if (thread_.joinable()) {
            std::stringstream text;
            text << thread_.get_id();
            text >> id;
        }
        return id;
    }

    void join() {
        if (thread_.get_id() == std::this_thread::get_id()) {
            os::ShowAlert(L"err", L"thread id is same");
        } else if (thread_.joinable()) {
            thread_.join();
        }
    }

    /// Called by the task itself, this lets the thread finish on its own.
    void reset() {
        join();
        if (thread_.joinable()) {
            thread_.detach();
        }
        task_ = {};
        future_ = {};
        stopFlag_ = nullptr;
        atomicStopFlag_ = nullptr;
    }

    void stop() {
        setStop(true);
        reset();
    }

private:
    Task task_;
    std::future<Result> future_;
    std::thread thread_;
    bool* stopFlag_ = nullptr;
    std::atomic<bool>* atomicStopFlag_ = nullptr;
};

} // namespace mivo
