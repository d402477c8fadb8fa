#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "features/schedule/timer_task.h"

namespace mivo {

using TimerTaskPtr = std::shared_ptr<ITimerTask>;

/// The tasks that wait for their start and those that run. A schedule finds the entry that it clashes with.
/// Any thread may call it; tasks are stopped and waited for without the lock.
class CTimerTaskArray {
public:
    explicit CTimerTaskArray(LocalClock clock = LocalNow) : clock_(std::move(clock)) {}
    virtual ~CTimerTaskArray() = default;

    virtual TimerTaskPtr Find(const CTimerDate& date) const;
    /// Rolls a daily `date` to today first. Refuses one that clashes with a waiting task or that does not begin after
    /// the running ones.
    virtual bool Add(CTimerDate& date, TimerTaskPtr task);
    /// Drops a waiting task, or else stops a running one and waits for its end: not for a thread that runs wait for.
    virtual bool Remove(const CTimerDate& date);
    /// Drops the waiting tasks, stops the running ones and waits for their ends.
    virtual bool RemoveAll();
    virtual std::size_t GetCount() const;
    /// Forgets the entries, waiting or running, and leaves their tasks alone.
    virtual bool Erase(const CTimerDate& date);

    /// Drops the task unless it is running, in one step. Never waits.
    bool RemoveUnlessRunning(const ITimerTask& task);
    /// When the task starts next.
    std::optional<CTimerDate> GetWaitingSchedule(const ITimerTask& task) const;

    DateTime Now() const { return clock_(); }

protected:
    struct Earlier {
        bool operator()(const CTimerDate& a, const CTimerDate& b) const { return a.IsBefore(b); }
    };
    /// No two keys clash, so they are strictly ordered.
    using Table = std::map<CTimerDate, TimerTaskPtr, Earlier>;

    static std::vector<TimerTaskPtr> TasksOf(const Table& table);

    mutable std::mutex mutex_;
    Table waiting_;
    Table running_;

private:
    const LocalClock clock_;
};

} // namespace mivo
