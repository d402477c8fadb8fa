#include "foundation/tasks/task.h"

namespace mivo {

void ITask::Lock() {
    auto barrier = std::make_unique<os::SuspensionBarrier>();
    lock_.lock();
    lockBarrier_ = std::move(barrier);
}

void ITask::Unlock() {
    const std::unique_ptr<os::SuspensionBarrier> barrier = std::move(lockBarrier_);
    lock_.unlock();
    // A suspension that was put off happens here, when the barrier ends.
}

bool ITask::RunOnCurrentThread() {
    // A pool names its worker before, and forgets it only after it has seen to a suspension that came too late. Run
    // by anyone else, the task lets go of the thread when Run() returns, as the thread may end soon after.
    os::ThreadSuspender* const before = thread_.exchange(os::ThreadSuspender::Current());
    const bool result = Run();
    thread_ = before;
    return result;
}

void ITask::SuspendThread() {
    if (os::ThreadSuspender* thread = thread_) {
        thread->Suspend();
    }
}

void ITask::ResumeThread() {
    if (os::ThreadSuspender* thread = thread_) {
        thread->Resume();
    }
}

void ITask::ChangeState(int removed, int added) {
    int state = state_;
    while (!state_.compare_exchange_weak(state, (state & ~removed) | added)) {
    }
}

} // namespace mivo
