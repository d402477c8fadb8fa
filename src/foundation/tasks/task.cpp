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
    thread_ = os::ThreadSuspender::Current();
    return Run();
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
