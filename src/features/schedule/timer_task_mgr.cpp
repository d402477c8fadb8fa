#include "features/schedule/timer_task_mgr.h"

#include <condition_variable>

#include "platform/os/thread_name.h"

namespace mivo {

CTimerTaskMgr::CTimerTaskMgr(LocalClock clock) : CTimerTaskArray(std::move(clock)) {
    StartThread();
}

CTimerTaskMgr::~CTimerTaskMgr() {
    thread_.request_stop();
    thread_.join();
}

void CTimerTaskMgr::SetFiredCallback(FiredCallback callback) {
    const std::lock_guard lock(callbackMutex_);
    firedCallback_ = std::move(callback);
}

bool CTimerTaskMgr::GetRunningTasks(std::vector<TimerTaskPtr>& tasks) const {
    const std::lock_guard lock(mutex_);
    tasks = TasksOf(running_);
    return !tasks.empty();
}

CTimerDate CTimerTaskMgr::GetRunningSchedule() const {
    const std::lock_guard lock(mutex_);
    return running_.empty() ? CTimerDate{} : running_.begin()->first;
}

bool CTimerTaskMgr::Reschedule(const CTimerDate& date) {
    const std::lock_guard lock(mutex_);
    auto entry = waiting_.extract(date);
    if (!entry) {
        return false;
    }
    PutBackLater(std::move(entry));
    return true;
}

bool CTimerTaskMgr::StartThread() {
    if (!thread_.joinable()) {
        thread_ = std::jthread([this](const std::stop_token& stop) { ThreadLoop(stop); });
    }
    return thread_.joinable();
}

void CTimerTaskMgr::ThreadLoop(const std::stop_token& stop) {
    os::NameThisThread("scheduler");
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any sleeper;
    while (!sleeper.wait_for(lock, stop, kPeriod, [&stop] { return stop.stop_requested(); })) {
        // In this order, a task that is picked after its end still gets one period to start.
        StopOverdue();
        StartDue();
    }
    RemoveAll();
    runs_.clear();
}

std::vector<TimerTaskPtr> CTimerTaskMgr::PickDue() {
    const LocalInstant now = ToInstant(Now());
    const std::lock_guard lock(mutex_);
    std::vector<TimerTaskPtr> picked;
    for (auto next = waiting_.begin(); next != waiting_.end() && next->first.CompareWith(now) != CTimerDate::kAfter;) {
        const auto entry = next++;
        const auto [date, task] = *entry;
        // After days of sleep a daily task is due for each of them, and runs them one after the other.
        if (running_.contains(date) || task->IsRunning()) {
            continue;
        }
        task->BeginRun(date);
        running_.emplace(date, task);
        picked.push_back(task);
        if (auto taken = waiting_.extract(entry); date.everyDay) {
            PutBackLater(std::move(taken));
        }
    }
    return picked;
}

void CTimerTaskMgr::StartDue() {
    std::erase_if(runs_,
                  [](const auto& run) { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    for (const TimerTaskPtr& task : PickDue()) {
        runs_.push_back(std::async(std::launch::async, &CTimerTaskMgr::RunTask, this, task->GetDate(), task));
    }
}

void CTimerTaskMgr::StopOverdue() {
    std::vector<TimerTaskPtr> tasks;
    GetRunningTasks(tasks);
    for (const TimerTaskPtr& task : tasks) {
        if (ToInstant(Now()) >= task->GetDate().GetEndInstant()) {
            task->RequestStop();
        }
    }
}

void CTimerTaskMgr::RunTask(const CTimerDate& date, const TimerTaskPtr& task) {
    os::NameThisThread("timer task");
    task->Run();
    {
        // Not Erase: the next day's entry may clash with this one, and has to stay.
        const std::lock_guard lock(mutex_);
        running_.erase(date);
        task->EndRun();
    }
    const std::lock_guard lock(callbackMutex_);
    if (firedCallback_) {
        firedCallback_(date, nullptr);
    }
}

void CTimerTaskMgr::PutBackLater(Table::node_type entry) {
    do {
        entry.key().AddDays(1);
    } while (waiting_.contains(entry.key()));
    waiting_.insert(std::move(entry));
}

} // namespace mivo
