#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/os/thread_suspender.h"

namespace mivo {

/// The bits of a task's state.
enum TaskState : int {
    TASK_QUEUED = 1,
    /// Taken by a worker. It stays set afterwards: a finished task simply leaves the queue.
    TASK_RUNNING = 2,
    TASK_CANCEL_ASKED = 4,
    TASK_CANCELLED = 8,
    TASK_SUSPEND_ASKED = 16,
    TASK_SUSPENDED = 32,
    TASK_RESUME_ASKED = 64,
    TASK_RESUMED = 128,
};

/// Every bit that the pool sets or clears. The others are the task's own.
inline constexpr int kPoolTaskStates = (TASK_RESUMED << 1) - 1;

/// A unit of work for a CTaskThreadPool, in one pool at a time. The pool changes the state under its own lock and never
/// takes the task lock. Each change of the state is one atomic step that touches only the bits it names, so a task's
/// own changes can't spoil the pool's, nor the other way round.
class ITask {
public:
    ITask() = default;
    ITask(const ITask&) = delete;
    ITask& operator=(const ITask&) = delete;
    virtual ~ITask() = default;

    /// The work, called on a worker thread with no lock held. The pool ignores the result.
    virtual bool Run() = 0;

    /// Called on the cancelling thread with no lock held: in place of Run() for a task that was still queued, else at
    /// any moment just before, during or just after it. It should make Run() return soon.
    virtual bool Cancel() = 0;

    /// Called in place of Cancel() when the cancel carries a code.
    virtual bool CancelWithCode(int /*code*/) { return true; }

    /// The task lock, for the task's own use. The thread that holds it is not suspended until it lets it go, as
    /// whoever resumes the thread may need the lock first.
    void Lock();
    void Unlock();

    int GetState() const { return state_; }
    /// Sets the task's own bits to those of `state`, adds or removes some of them; the pool's bits stay as they are, as
    /// only the pool may change them.
    void SetState(int state) { ChangeState(~kPoolTaskStates, state & ~kPoolTaskStates); }
    void AddState(int bits) { ChangeState(0, bits & ~kPoolTaskStates); }
    void RemoveState(int bits) { ChangeState(bits & ~kPoolTaskStates, 0); }
    /// Whether all the given bits are set.
    bool HasState(int bits) const { return (state_ & bits) == bits; }

    /// Calls Run() on the calling thread, which until Run() returns is the one that SuspendThread() stops, if it can be
    /// stopped at all (it has an os::ThreadSuspender).
    bool RunOnCurrentThread();
    /// Nothing while no suspendable thread runs the task.
    void SuspendThread();
    void ResumeThread();

protected:
    /// Free for the task's own use: the pool never touches it.
    int reserved_ = 0;

private:
    friend class CTaskThreadPool;

    /// Both in one step, so that a reader on another thread never sees half of the change.
    void ChangeState(int removed, int added);

    std::mutex lock_;
    /// Made and ended by the thread that holds the lock, around its holding.
    std::unique_ptr<os::SuspensionBarrier> lockBarrier_;
    std::atomic<int> state_ = TASK_QUEUED;
    /// The thread that is running the task, else null.
    std::atomic<os::ThreadSuspender*> thread_ = nullptr;
};

} // namespace mivo
