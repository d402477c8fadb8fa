#include "foundation/tasks/critical_lock.h"

namespace mivo {

void CCriticalLock::Lock() {
    mutex_.lock();
    NoteEntry();
}

bool CCriticalLock::TryLock() {
    if (!mutex_.try_lock()) {
        return false;
    }
    NoteEntry();
    return true;
}

void CCriticalLock::Unlock() {
    if (holder_.load() != std::this_thread::get_id()) {
        return;
    }
    if (--depth_ == 0) {
        holder_ = std::thread::id();
    }
    mutex_.unlock();
}

void CCriticalLock::NoteEntry() {
    holder_ = std::this_thread::get_id();
    ++depth_;
}

} // namespace mivo
