#pragma once

#include <mutex>
#include <stop_token>
#include <vector>

#include "features/schedule/timer_task_mgr.h"
#include "features/schedule/timertask_info.h"
#include "foundation/data/logger.h"
#include "platform/messages/message.h"

namespace mivo {

/// Why a task did not run.
enum TimerTaskFailure : int {
    TIMER_TASK_EXPIRED = -100,
    TIMER_TASK_RECORDER_BUSY = -101,
};

/// The scheduled recordings: their list, their scheduler, their file and the log of those that failed.
/// Once the file has been loaded, every change of the list is saved to it.
class CTimertaskManager {
public:
    explicit CTimertaskManager(LocalClock clock = LocalNow);
    /// Saves the list. Doesn't wait for the main window, even while a task runs.
    ~CTimertaskManager();

    /// The window that gets UM_TIMER_TASK for the tasks added from now on.
    bool SetMainWnd(WindowHandle window);

    /// Adds the tasks of "data-timer-tasks.xml". A file that can't be parsed is kept aside under another name.
    void Load();
    /// Replaces the file in one step.
    bool Save(const std::wstring& path) const;
    /// Saves to the program's own file, unless that holds tasks which have not been loaded.
    bool Save() const;

    /// A daily task is moved on to its first free day that has not begun. False when the time is taken, or, with an
    /// entry in the log, when a single task's start has passed.
    bool AddTask(CTimerDate date, CTimertaskInfo task);
    /// Appends the schedules of the tasks that have the same name, and of those that would ever run at the same time.
    bool FindConflicts(const CTimerDate& date, const CTimertaskInfo& task, std::vector<CTimerDate>& sameName,
                       std::vector<CTimerDate>& clashing) const;
    bool ReportFailure(int code, const CTimerDate& date, const CTimertaskInfo& task);

    bool SetTaskState(const CTimerDate& date, const std::wstring& state);
    /// Takes the occurrence with this very start off the list; a daily task is listed for its next day instead.
    CTimertaskInfo TakeTask(const CTimerDate& date);
    /// False when there is no such task or it is running.
    bool RemoveTask(const CTimerDate& date);
    /// Waits for the running tasks, which wait for the UI thread: not for that thread while one runs.
    bool RemoveAll();

    // These give a default record when there is no such task. A schedule finds the task that it clashes with.
    CTimertaskInfo GetTaskAt(std::size_t index) const;
    CTimertaskInfo GetTask(const CTimerDate& date) const;
    CTimertaskInfo GetRunningTask() const;

    std::size_t GetCount() const;
    const CLogger& GetLogger() const { return log_; }

private:
    struct Entry {
        CTimertaskInfo task;
        TimerTaskPtr action;
    };

    bool Schedule(CTimerDate date, CTimertaskInfo task);
    /// With the lock held.
    void Insert(Entry entry);

    CLogger log_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_; ///< In the order of their starts.
    std::atomic<WindowHandle> mainWindow_ = WindowHandle::None;
    std::atomic<bool> loaded_ = false;
    std::stop_source shutdown_;
    CTimerTaskMgr scheduler_;
};

} // namespace mivo
