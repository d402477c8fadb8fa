#include "foundation/tasks/task_thread_pool.h"

#include <algorithm>
#include <utility>

#include "foundation/text/format.h"
#include "platform/messages/messages.h"
#include "platform/os/debug_output.h"
#include "platform/os/thread_name.h"
#include "platform/os/thread_suspender.h"

namespace mivo {

/// The pool's lock. A task that calls its own pool must not be suspended while it holds it, or nobody could resume it.
class CTaskThreadPool::Lock : private os::SuspensionBarrier, public std::unique_lock<std::mutex> {
public:
    explicit Lock(const CTaskThreadPool& pool) : std::unique_lock<std::mutex>(pool.mutex_) {}
};

CTaskThreadPool::CTaskThreadPool(int maxThreads, os::ThreadName threadName)
    : limit_(std::max(maxThreads, 1)), threadName_(threadName) {}

CTaskThreadPool::~CTaskThreadPool() {
    CancelAll(true);
}

void CTaskThreadPool::SetMaxThreads(int maxThreads) {
    const Lock lock(*this);
    limit_ = std::max(maxThreads, 1);
}

bool CTaskThreadPool::PostTask(const std::wstring& name, std::shared_ptr<ITask> task) {
    const Lock lock(*this);
    if (!task || Find(name)) {
        return false;
    }
    if (!task->thread_) {
        task->ChangeState(kPoolTaskStates, TASK_QUEUED); // It may have been run or cancelled before.
    }
    queue_.Set(name, std::move(task));
    StartWorker();
    return true;
}

bool CTaskThreadPool::HasTask(const std::wstring& name) const {
    return GetTaskState(name) != -1;
}

int CTaskThreadPool::GetTaskState(const std::wstring& name) const {
    const Lock lock(*this);
    const TaskPtr task = Find(name);
    return task ? task->GetState() : -1;
}

unsigned CTaskThreadPool::GetTaskCount() const {
    const Lock lock(*this);
    return static_cast<unsigned>(queue_.Size());
}

std::vector<std::wstring> CTaskThreadPool::GetTaskNames() const {
    const Lock lock(*this);
    return queue_.Keys();
}

void CTaskThreadPool::RemoveTask(const std::wstring& name) {
    TaskPtr task; // Outlives the lock, as its destructor may call the pool.
    const Lock lock(*this);
    task = Find(name);
    queue_.Remove(name);
}

bool CTaskThreadPool::SuspendTask(const std::wstring& name) {
    const Lock lock(*this);
    const TaskPtr task = Find(name);
    if (task && AskSuspend(*task)) {
        task->ChangeState(TASK_SUSPEND_ASKED, TASK_SUSPENDED);
        --activeCount_;
        task->SuspendThread();
        activeDropped_.notify_all();
        StartWorkersForWaiting();
    }
    return task != nullptr;
}

bool CTaskThreadPool::ResumeTask(const std::wstring& name) {
    const Lock lock(*this);
    const TaskPtr task = Find(name);
    if (!task) {
        return false;
    }
    AskResume(*task);
    if (task->HasState(TASK_RESUME_ASKED) && activeCount_ < limit_) {
        Wake(*task);
    }
    StartWorkersForWaiting();
    return true;
}

bool CTaskThreadPool::CancelTask(const std::wstring& name, std::optional<int> code) {
    TaskPtr task;
    Lock lock(*this);
    task = Find(name);
    if (task) {
        Cancel({task}, code, lock);
    }
    return task != nullptr;
}

bool CTaskThreadPool::CancelAll(bool join, std::optional<int> code) {
    // A task that is still running may post more. No worker takes those; the next round cancels them.
    while (true) {
        Lock lock(*this);
        joiners_ += join ? 1 : 0;
        Cancel(AllTasks(), code, lock);
        if (!join) {
            return true;
        }
        lock.lock();
        activeDropped_.wait(lock, [this] { return activeCount_ == 0; });
        --joiners_;
        if (threadCount_ == 0 && queue_.Size() == 0) {
            JoinFinishedWorkers();
            return true;
        }
    }
}

bool CTaskThreadPool::SuspendAll() {
    const Lock lock(*this);
    for (const TaskPtr& task : queue_.Values()) {
        AskSuspend(*task);
    }
    StartWorker(); // It finds nothing to do, and tells the owner so.
    return true;
}

bool CTaskThreadPool::ResumeAll() {
    const Lock lock(*this);
    for (const TaskPtr& task : queue_.Values()) {
        AskResume(*task);
    }
    StartWorkersForWaiting();
    return true;
}

bool CTaskThreadPool::IsBusy(bool countIdle) const {
    const Lock lock(*this);
    return (countIdle ? threadCount_ : activeCount_) > 0;
}

bool CTaskThreadPool::StartWorkers() {
    const Lock lock(*this);
    while (activeCount_ < limit_) {
        StartWorker();
    }
    return false;
}

void CTaskThreadPool::StartWorkersForQueued() {
    const Lock lock(*this);
    StartWorkersForWaiting();
}

void CTaskThreadPool::SetOwnerWindow(WindowHandle window) {
    const Lock lock(*this);
    ownerWindow_ = window;
}

void CTaskThreadPool::SetOwnerState(std::shared_ptr<void> state) {
    const Lock lock(*this);
    ownerState_.swap(state);
}

void CTaskThreadPool::WorkerLoop(Worker& worker) {
    os::NameThisThread(threadName_);
    os::ThreadSuspender thread;
    std::optional<Lock> lock(*this);
    while (activeCount_ <= limit_ && joiners_ == 0) {
        if (const TaskPtr suspended = FindInState(TASK_RESUME_ASKED)) {
            Wake(*suspended);
        } else if ((worker.task = FindInState(TASK_QUEUED))) {
            RunTask(worker, thread, lock);
        } else {
            break;
        }
    }
    // Leaving is one step with the search above, so a task posted after it starts a new worker.
    if (--activeCount_ == 0) {
        NotifyOwner(UM_POOL_NO_ACTIVE);
    }
    if (--threadCount_ == 0) {
        NotifyOwner(UM_POOL_NO_THREAD);
    }
    worker.finished = true;
    activeDropped_.notify_all();
}

/// Entered and left with the lock held. The task is claimed under the lock that found it, so no two workers get it.
void CTaskThreadPool::RunTask(Worker& worker, os::ThreadSuspender& thread, std::optional<Lock>& lock) {
    TaskPtr task = worker.task;
    task->ChangeState(TASK_QUEUED, TASK_RUNNING);
    // Also here, under the lock, so that a suspension asked before Run() begins reaches the thread.
    task->thread_ = &thread;
    lock.reset();

    task->RunOnCurrentThread();

    lock.emplace(*this);
    if (task->HasState(TASK_SUSPENDED)) {
        Wake(*task); // The suspension came too late to stop anything.
    }
    task->thread_ = nullptr;
    Dequeue(task);
    worker.task.reset();
    lock.reset();

    task.reset(); // Its destructor may call the pool.
    lock.emplace(*this);
}

/// Entered with the lock held; releases it before the tasks are told.
void CTaskThreadPool::Cancel(const std::vector<TaskPtr>& tasks, std::optional<int> code, Lock& lock) {
    for (const TaskPtr& task : tasks) {
        task->ChangeState(TASK_QUEUED, TASK_CANCEL_ASKED);
        if (task->HasState(TASK_SUSPENDED)) {
            Wake(*task);
        } else if (!task->thread_) {
            Dequeue(task);
        }
        task->ChangeState(TASK_CANCEL_ASKED | TASK_SUSPEND_ASKED, TASK_CANCELLED);
    }
    lock.unlock();
    for (const TaskPtr& task : tasks) {
        if (code) {
            task->CancelWithCode(*code);
        } else {
            task->Cancel();
        }
    }
}

CTaskThreadPool::TaskPtr CTaskThreadPool::Find(const std::wstring& name) const {
    return queue_.IndexOf(name) < 0 ? nullptr : queue_.Get(name);
}

CTaskThreadPool::TaskPtr CTaskThreadPool::FindInState(TaskState state) const {
    const std::vector<TaskPtr>& tasks = queue_.Values();
    const auto found = std::ranges::find_if(tasks, [state](const TaskPtr& task) { return task->HasState(state); });
    return found == tasks.end() ? nullptr : *found;
}

std::vector<CTaskThreadPool::TaskPtr> CTaskThreadPool::AllTasks() const {
    std::vector<TaskPtr> tasks = queue_.Values();
    for (const Worker& worker : workers_) {
        if (worker.task && std::ranges::find(tasks, worker.task) == tasks.end()) {
            tasks.push_back(worker.task);
        }
    }
    return tasks;
}

void CTaskThreadPool::Dequeue(const TaskPtr& task) {
    // One task may have been posted under several names; it runs once.
    for (std::size_t index = queue_.Size(); index-- > 0;) {
        if (queue_.At(index) == task) {
            queue_.RemoveAt(index);
        }
    }
}

/// Does nothing at the limit.
void CTaskThreadPool::StartWorker() {
    if (activeCount_ >= limit_) {
        return;
    }
    JoinFinishedWorkers();
    // Listed and counted only once its thread exists, as creating that may throw.
    std::list<Worker> started(1);
    Worker& worker = started.front();
    worker.thread = std::thread([this, &worker] { WorkerLoop(worker); });
    workers_.splice(workers_.end(), started);
    ++threadCount_;
    ++activeCount_;
}

void CTaskThreadPool::StartWorkersForWaiting() {
    for (const TaskPtr& task : queue_.Values()) {
        if (task->HasState(TASK_QUEUED) || task->HasState(TASK_RESUME_ASKED)) {
            StartWorker();
        }
    }
}

void CTaskThreadPool::JoinFinishedWorkers() {
    workers_.remove_if([](Worker& worker) {
        if (worker.finished) {
            if (os::IsDebugOutputEnabled()) {
                os::DebugOutput(FormatString("线程取消： id %I64u\n", worker.thread.native_handle()));
            }
            worker.thread.join();
        }
        return worker.finished;
    });
}

void CTaskThreadPool::Wake(ITask& task) {
    task.ChangeState(TASK_SUSPENDED | TASK_RESUME_ASKED, TASK_RESUMED);
    ++activeCount_;
    task.ResumeThread();
}

void CTaskThreadPool::NotifyOwner(MessageId message) const {
    PostMessage(ownerWindow_, {.id = message,
                               .wParam = reinterpret_cast<std::uintptr_t>(ownerState_.get()),
                               .lParam = reinterpret_cast<std::intptr_t>(this),
                               .payload = {}});
}

/// True when the task's thread is now to be stopped.
bool CTaskThreadPool::AskSuspend(ITask& task) {
    if (!task.HasState(TASK_RUNNING)) {
        task.ChangeState(TASK_QUEUED, 0);
    } else if (task.HasState(TASK_RESUME_ASKED)) {
        task.ChangeState(TASK_RESUME_ASKED, 0);
    } else if ((task.GetState() & (TASK_CANCELLED | TASK_SUSPENDED)) == 0) {
        task.ChangeState(0, TASK_SUSPEND_ASKED);
        return true;
    }
    return false;
}

void CTaskThreadPool::AskResume(ITask& task) {
    if (!task.HasState(TASK_RUNNING)) {
        task.ChangeState(0, TASK_QUEUED);
    } else if (task.HasState(TASK_SUSPEND_ASKED)) {
        task.ChangeState(TASK_SUSPEND_ASKED, 0);
    } else if (task.HasState(TASK_SUSPENDED)) {
        task.ChangeState(0, TASK_RESUME_ASKED);
    }
}

} // namespace mivo
