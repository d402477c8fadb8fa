#include "foundation/tasks/main_thread_task_list.h"

namespace mivo {

/// Counts the calling thread as a runner and releases the lock for as long as it lives.
class MainThreadTaskList::Running {
public:
    Running(MainThreadTaskList& list, std::unique_lock<std::mutex>& lock)
        : list_(list), entry_(list.runners_.insert(std::this_thread::get_id())) {
        lock.unlock();
    }
    ~Running() {
        const std::lock_guard lock(list_.mutex_);
        list_.runners_.erase(entry_);
        list_.taskEnded_.notify_all();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    MainThreadTaskList& list_;
    std::multiset<std::thread::id>::iterator entry_;
};

void MainThreadTaskList::Add(MainThreadTaskInfo task) {
    const std::lock_guard lock(mutex_);
    const int taskId = task.id;
    pending_.emplace(taskId, std::move(task));
}

void MainThreadTaskList::MarkDone(int taskId) {
    const std::lock_guard lock(mutex_);
    done_.insert(pending_.extract(taskId));
}

void MainThreadTaskList::Remove(int taskId) {
    Records::node_type removed;
    const std::lock_guard lock(mutex_);
    removed = (pending_.contains(taskId) ? pending_ : done_).extract(taskId);
}

void MainThreadTaskList::Clear() {
    Records removed;
    const std::lock_guard lock(mutex_);
    removed.merge(pending_);
    removed.merge(done_);
}

bool MainThreadTaskList::IsPending(int taskId) const {
    const std::lock_guard lock(mutex_);
    return pending_.contains(taskId);
}

std::size_t MainThreadTaskList::PendingCount() const {
    const std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainThreadTaskList::Run(int taskId) {
    std::unique_lock lock(mutex_);
    if (finishing_ || !pending_.contains(taskId)) {
        return;
    }
    Records::node_type record = pending_.extract(taskId);
    const Running running(*this, lock);
    // Moved again so that what the task has captured is gone before Finish() stops waiting.
    const Records::node_type task = std::move(record);
    CMgrMainThreadTask::Invoke(task.mapped());
}

void MainThreadTaskList::Finish() {
    std::unique_lock lock(mutex_);
    finishing_ = true;
    taskEnded_.wait(lock, [this] { return runners_.count(std::this_thread::get_id()) == runners_.size(); });
    while (!pending_.empty()) {
        {
            const Records::node_type task = pending_.extract(pending_.begin());
            lock.unlock();
            CMgrMainThreadTask::Invoke(task.mapped());
        }
        lock.lock();
    }
}

} // namespace mivo
