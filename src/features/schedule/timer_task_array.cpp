#include "features/schedule/timer_task_array.h"

#include <algorithm>

namespace mivo {
namespace {

auto Holding(const ITimerTask& task) {
    return [&task](const auto& entry) { return entry.second.get() == &task; };
}

} // namespace

TimerTaskPtr CTimerTaskArray::Find(const CTimerDate& date) const {
    const std::lock_guard lock(mutex_);
    for (const Table* table : {&waiting_, &running_}) {
        if (const auto found = table->find(date); found != table->end()) {
            return found->second;
        }
    }
    return nullptr;
}

bool CTimerTaskArray::Add(CTimerDate& date, TimerTaskPtr task) {
    date.RollToToday(Now());
    const std::lock_guard lock(mutex_);
    const auto endsInTime = [&date](const auto& entry) { return entry.first.IsBefore(date); };
    if (waiting_.contains(date) || !std::ranges::all_of(running_, endsInTime)) {
        return false;
    }
    task->SetDate(date);
    waiting_.emplace(date, std::move(task));
    return true;
}

bool CTimerTaskArray::Remove(const CTimerDate& date) {
    std::unique_lock lock(mutex_);
    if (waiting_.extract(date)) {
        return true;
    }
    const auto found = running_.find(date);
    if (found == running_.end()) {
        return false;
    }
    const TimerTaskPtr task = found->second;
    lock.unlock();
    task->RequestStop();
    task->WaitFinished();
    return true;
}

bool CTimerTaskArray::RemoveAll() {
    std::unique_lock lock(mutex_);
    waiting_.clear();
    const auto tasks = TasksOf(running_);
    lock.unlock();
    for (const TimerTaskPtr& task : tasks) {
        task->RequestStop();
        task->WaitFinished();
    }
    return true;
}

std::size_t CTimerTaskArray::GetCount() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size() + running_.size();
}

bool CTimerTaskArray::Erase(const CTimerDate& date) {
    const std::lock_guard lock(mutex_);
    waiting_.erase(date);
    running_.erase(date);
    return true;
}

bool CTimerTaskArray::RemoveUnlessRunning(const ITimerTask& task) {
    const std::lock_guard lock(mutex_);
    return !task.IsRunning() && std::erase_if(waiting_, Holding(task)) > 0;
}

std::optional<CTimerDate> CTimerTaskArray::GetWaitingSchedule(const ITimerTask& task) const {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find_if(waiting_, Holding(task));
    return found != waiting_.end() ? std::optional(found->first) : std::nullopt;
}

std::vector<TimerTaskPtr> CTimerTaskArray::TasksOf(const Table& table) {
    std::vector<TimerTaskPtr> tasks;
    for (const auto& [date, task] : table) {
        tasks.push_back(task);
    }
    return tasks;
}

} // namespace mivo
