#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tasks/kv_vector.h"
#include "foundation/tasks/task.h"
#include "platform/messages/message.h"
#include "platform/os/thread_name.h"

namespace mivo {

// Posted to a pool's owner window by a leaving worker. wParam is the owner state's pointer, lParam the pool's address.
inline constexpr MessageId UM_POOL_NO_ACTIVE = 1956; ///< Any worker that is left is suspended.
inline constexpr MessageId UM_POOL_NO_THREAD = 1957; ///< No worker is left.

/// Runs named tasks in the order they were posted, on workers that start on demand and leave when nothing is queued.
/// Any thread may call it, a task of its own included, except that no task may wait for its own pool.
class CTaskThreadPool {
public:
    /// Its workers bear `threadName`.
    explicit CTaskThreadPool(int maxThreads = 1, os::ThreadName threadName = "task pool");
    /// Cancels every task and waits for the workers.
    ~CTaskThreadPool();

    /// At least 1. A worker over the limit leaves after its current task.
    void SetMaxThreads(int maxThreads);

    /// Ignored, with the result false, while a task of that name is queued, running or suspended.
    bool PostTask(const std::wstring& name, std::shared_ptr<ITask> task);

    bool HasTask(const std::wstring& name) const;
    /// TaskState bits; -1 when there is no such task.
    int GetTaskState(const std::wstring& name) const;
    unsigned GetTaskCount() const;
    /// In ascending order.
    std::vector<std::wstring> GetTaskNames() const;
    /// Takes the task out of the queue without telling it.
    void RemoveTask(const std::wstring& name);

    // By name: false when there is no such task.

    /// Holds a queued task back. A running one is stopped wherever it is, with any locks it holds, and frees its slot.
    bool SuspendTask(const std::wstring& name);
    /// A suspended task goes on as soon as a slot is free, ahead of the queued ones.
    bool ResumeTask(const std::wstring& name);
    /// A queued task leaves the queue at once, a running one when its Run() returns.
    bool CancelTask(const std::wstring& name, std::optional<int> code = std::nullopt);

    /// With `join`, returns when the queue is empty and every worker has ended; tasks posted meanwhile are cancelled.
    bool CancelAll(bool join, std::optional<int> code = std::nullopt);
    /// Holds every queued task back. Running ones are only marked, until SuspendTask() stops them.
    bool SuspendAll();
    bool ResumeAll();

    /// Whether a worker is active; with `countIdle`, a suspended one counts too.
    bool IsBusy(bool countIdle) const;
    /// Starts workers up to the limit. Always false.
    bool StartWorkers();
    /// Starts a worker for each waiting task, up to the limit.
    void StartWorkersForQueued();

    void SetOwnerWindow(WindowHandle window);
    void SetOwnerState(std::shared_ptr<void> state);

private:
    using TaskPtr = std::shared_ptr<ITask>;
    class Lock;

    struct Worker {
        std::thread thread;
        /// What it is running, even after RemoveTask().
        TaskPtr task;
        bool finished = false;
    };

    void WorkerLoop(Worker& worker);
    void RunTask(Worker& worker, os::ThreadSuspender& thread, std::optional<Lock>& lock);
    void Cancel(const std::vector<TaskPtr>& tasks, std::optional<int> code, Lock& lock);

    // Called with the lock held.
    TaskPtr Find(const std::wstring& name) const;
    TaskPtr FindInState(TaskState state) const;
    std::vector<TaskPtr> AllTasks() const;
    void Dequeue(const TaskPtr& task);
    void StartWorker();
    void StartWorkersForWaiting();
    void JoinFinishedWorkers();
    void Wake(ITask& task);
    void NotifyOwner(MessageId message) const;
    static bool AskSuspend(ITask& task);
    static void AskResume(ITask& task);

    /// Guards everything below, and the state changes of the tasks.
    mutable std::mutex mutex_;
    std::condition_variable activeDropped_;
    KVVector<std::wstring, TaskPtr> queue_;
    std::list<Worker> workers_;
    /// A worker counts from the moment that it is started, so the limit holds however late its thread gets going.
    int threadCount_ = 0;
    /// The workers that are not suspended.
    int activeCount_ = 0;
    int limit_;
    os::ThreadName threadName_;
    /// The threads that wait in CancelAll(). While there is one, workers take no more tasks.
    int joiners_ = 0;
    WindowHandle ownerWindow_{};
    std::shared_ptr<void> ownerState_;
};

} // namespace mivo
