#pragma once

#include <atomic>

namespace mivo {

namespace os {
class ThreadSuspender;
}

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

/// A unit of work for a CTaskThreadPool. It is in one pool at a time, whose lock orders the changes of its state.
class ITask {
public:
    virtual ~ITask() = default;

    /// The work, called on a worker thread with no lock held. The pool ignores the result.
    virtual bool Run() = 0;

    /// Called on the cancelling thread with no lock held: in place of Run() for a task that was still queued, else at
    /// any moment just before, during or just after it. It should make Run() return soon.
    virtual bool Cancel() = 0;

    /// Called in place of Cancel() when the cancel carries a code.
    virtual bool CancelWithCode(int /*code*/) { return true; }

    int GetState() const { return state_; }
    /// Whether all the given bits are set.
    bool HasState(int bits) const { return (state_ & bits) == bits; }

private:
    friend class CTaskThreadPool;

    /// One step, so that a reader on another thread never sees half of a change.
    void ChangeState(int removed, int added) { state_ = (state_ & ~removed) | added; }

    std::atomic<int> state_ = TASK_QUEUED;
    /// The worker that is running the task, else null.
    os::ThreadSuspender* thread_ = nullptr;
};

} // namespace mivo
