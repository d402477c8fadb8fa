#include "features/schedule/timer_task.h"

namespace mivo {

CTimerDate ITimerTask::GetDate() const {
    const std::lock_guard lock(dateMutex_);
    return date_;
}

void ITimerTask::SetDate(const CTimerDate& date) {
    const std::lock_guard lock(dateMutex_);
    date_ = date;
}

void ITimerTask::RequestStop() {
    if (!stopRequested_.exchange(true)) {
        Stop();
    }
}

void ITimerTask::BeginRun(const CTimerDate& occurrence) {
    SetDate(occurrence);
    stopRequested_ = false;
    running_ = true;
}

void ITimerTask::EndRun() {
    running_ = false;
    running_.notify_all();
}

} // namespace mivo
