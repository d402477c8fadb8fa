#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "foundation/tasks/mgr_main_thread_task.h"

namespace mivo {

/// The records of one CMgrMainThreadTask. Any thread may use it; no task runs, and no record dies, under its lock.
class MainThreadTaskList {
public:
    void Add(MainThreadTaskInfo task);
    void MarkDone(int taskId);
    void Remove(int taskId);
    void Clear();
    bool IsPending(int taskId) const;
    std::size_t PendingCount() const;

    /// Takes the task out and runs it, if it is still pending and Finish() has not begun.
    void Run(int taskId);
    /// Waits for what other threads are running, then runs every pending task in the order of their ids.
    void Finish();

private:
    using Records = std::map<int, MainThreadTaskInfo>;
    class Running;

    mutable std::mutex mutex_;
    std::condition_variable taskEnded_;
    Records pending_;
    Records done_;
    /// One entry for each task under way: a task that opens a modal loop has others run inside it.
    std::multiset<std::thread::id> runners_;
    bool finishing_ = false;
};

} // namespace mivo
