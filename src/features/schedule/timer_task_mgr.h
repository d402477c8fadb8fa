#pragma once

#include <future>
#include <thread>

#include "features/schedule/timer_task_array.h"

namespace mivo {

/// The scheduler. Four times a second its thread starts each task whose time has come, on a thread of its own, and asks
/// each task whose time is up to stop. Looking at the clock anew each time keeps it right when the clock is set or the
/// machine has slept.
class CTimerTaskMgr : public CTimerTaskArray {
public:
    using FiredCallback = std::function<void(const CTimerDate&, void*)>;

    static constexpr std::chrono::milliseconds kPeriod{250};

    explicit CTimerTaskMgr(LocalClock clock = LocalNow);
    /// Stops the running tasks and waits for them.
    ~CTimerTaskMgr() override;

    /// Called on a task's thread after each run, with the run's schedule and null.
    void SetFiredCallback(FiredCallback callback);

    /// False when none runs.
    bool GetRunningTasks(std::vector<TimerTaskPtr>& tasks) const;
    /// Not set when no task runs.
    CTimerDate GetRunningSchedule() const;

    /// Moves the waiting task on to the next day on which its time is free. False when there is no such task.
    bool Reschedule(const CTimerDate& date);

private:
    bool StartThread();
    void ThreadLoop(const std::stop_token& stop);
    std::vector<TimerTaskPtr> PickDue();
    void StartDue();
    void StopOverdue();
    void RunTask(const CTimerDate& date, const TimerTaskPtr& task);
    /// With the lock held.
    void PutBackLater(Table::node_type entry);

    std::mutex callbackMutex_;
    FiredCallback firedCallback_;
    std::vector<std::future<void>> runs_; ///< The scheduler thread's. Each waits for its run when destroyed.
    std::jthread thread_;
};

} // namespace mivo
