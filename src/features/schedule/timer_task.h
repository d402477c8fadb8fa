#pragma once

#include <atomic>
#include <mutex>

#include "features/schedule/timer_date.h"

namespace mivo {

/// Something that the scheduler runs, on a thread of its own, and asks to stop when its time is up.
class ITimerTask {
public:
    virtual ~ITimerTask() = default;

    /// Returns when the task is over.
    virtual void Run() = 0;
    /// Asks the run to end, without waiting for that. It can come before Run has begun.
    virtual void Stop() = 0;

    /// While the task runs, the occurrence that is being run.
    CTimerDate GetDate() const;
    void SetDate(const CTimerDate& date);

    bool IsStopRequested() const { return stopRequested_; }
    /// Calls Stop, once in a run.
    void RequestStop();

    bool IsRunning() const { return running_; }
    /// Returns at once when the task is not running.
    void WaitFinished() const { running_.wait(true); }

    /// The scheduler brackets each run with these. BeginRun comes before the run's thread exists, so a request to stop
    /// can't be missed however late that thread starts.
    void BeginRun(const CTimerDate& occurrence);
    void EndRun();

private:
    mutable std::mutex dateMutex_;
    CTimerDate date_;
    std::atomic<bool> stopRequested_ = false;
    std::atomic<bool> running_ = false;
};

} // namespace mivo
