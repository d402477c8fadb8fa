#include "features/schedule/timertask_manager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "features/schedule/timer_task_action.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/file_contents.h"
#include "foundation/files/file_operations.h"
#include "foundation/files/folders.h"
#include "foundation/text/time_text.h"
#include "platform/kit/translator.h"

namespace mivo {
namespace {

using SOUI::Translate;

constexpr char kRootElement[] = "content";

/// The entry that clashes with `date`; of several, the one with the same start.
auto FindClashing(auto& entries, const CTimerDate& date) {
    const auto same =
        std::ranges::find_if(entries, [&](const auto& entry) { return entry.task.date.StartsWith(date); });
    return same != entries.end()
               ? same
               : std::ranges::find_if(entries, [&](const auto& entry) { return entry.task.date.ClashesWith(date); });
}

bool EverClash(const CTimerDate& a, const CTimerDate& b) {
    if (!a.everyDay && !b.everyDay) {
        return a.ClashesWith(b);
    }
    const auto isOverBefore = [](const CTimerDate& single, const CTimerDate& daily) {
        return !single.everyDay && single.IsBefore(daily);
    };
    return !isOverBefore(a, b) && !isOverBefore(b, a) && a.ClashesInTimeOfDayWith(b);
}

std::wstring FailureReason(int code) {
    switch (code) {
    case TIMER_TASK_EXPIRED:
        return Translate(L"“客户端未启动，导致任务过期。”");
    case TIMER_TASK_RECORDER_BUSY:
        return Translate(L"“当前有任务正在执行，导致该任务启动失败。”");
    default:
        return {};
    }
}

} // namespace

CTimertaskManager::CTimertaskManager(LocalClock clock) : scheduler_(std::move(clock)) {
    log_.SetFile(GetTimerLogPath(), /*keepOpen=*/false);
}

CTimertaskManager::~CTimertaskManager() {
    Save();
    shutdown_.request_stop();
}

bool CTimertaskManager::SetMainWnd(WindowHandle window) {
    mainWindow_ = window;
    return true;
}

void CTimertaskManager::Load() {
    const std::wstring path = GetTimerTasksXmlPath();
    std::string bytes;
    pugi::xml_document document;
    if (!ReadFileBytes(path, bytes) || !document.load_buffer(bytes.data(), bytes.size()) ||
        !document.child(kRootElement)) {
        loaded_ = !FileExists(path) || KeepAside(path);
        return;
    }
    bool dropped = false;
    for (const pugi::xml_node element : document.child(kRootElement).children()) {
        CTimertaskInfo task;
        task.ReadXml(element);
        dropped |= !task.date.IsValid() || !Schedule(task.date, task);
    }
    loaded_ = true;
    if (dropped) {
        Save(); // Or an expired task would be logged again after a crash.
    }
}

bool CTimertaskManager::Save(const std::wstring& path) const {
    const std::lock_guard lock(mutex_);
    pugi::xml_document document;
    const pugi::xml_node root = document.append_child(kRootElement);
    for (const Entry& entry : entries_) {
        entry.task.WriteXml(root);
    }
    std::ostringstream text;
    document.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return WriteWholeFile(path, text.view().data(), text.view().size());
}

bool CTimertaskManager::Save() const {
    return loaded_ && Save(GetTimerTasksXmlPath());
}

bool CTimertaskManager::AddTask(CTimerDate date, CTimertaskInfo task) {
    if (!date.IsValid() || !Schedule(date, std::move(task))) {
        return false;
    }
    Save();
    return true;
}

bool CTimertaskManager::FindConflicts(const CTimerDate& date, const CTimertaskInfo& task,
                                      std::vector<CTimerDate>& sameName, std::vector<CTimerDate>& clashing) const {
    const std::lock_guard lock(mutex_);
    for (const auto& [listed, action] : entries_) {
        if (listed.name == task.name) {
            sameName.push_back(listed.date);
        }
        if (EverClash(listed.date, date)) {
            clashing.push_back(listed.date);
        }
    }
    return !sameName.empty() || !clashing.empty();
}

bool CTimertaskManager::ReportFailure(int code, const CTimerDate& date, const CTimertaskInfo& task) {
    std::wstring text = FormatDateTimeText(scheduler_.Now()) + L'\n';
    text += Translate(L"任务名称：“") + task.name + L"”\n";
    text += Translate(L"开始时间：“") + FormatDateTimeText(date.start) + L"”\n";
    text += Translate(L"失败原因：") + FailureReason(code);
    log_.AppendLine(text);
    return true;
}

bool CTimertaskManager::SetTaskState(const CTimerDate& date, const std::wstring& state) {
    const std::lock_guard lock(mutex_);
    const auto found = FindClashing(entries_, date);
    if (found == entries_.end()) {
        return false;
    }
    found->task.state = state;
    return true;
}

CTimertaskInfo CTimertaskManager::TakeTask(const CTimerDate& date) {
    std::unique_lock lock(mutex_);
    const auto found = FindClashing(entries_, date);
    if (found == entries_.end() || !found->task.date.StartsWith(date)) {
        return {};
    }
    const Entry taken = *found;
    entries_.erase(found);

    // The scheduler has moved on by itself if it has run this occurrence. The list shows what it will do next.
    if (const auto waiting = scheduler_.GetWaitingSchedule(*taken.action); waiting && waiting->StartsWith(date)) {
        waiting->everyDay ? scheduler_.Reschedule(*waiting) : scheduler_.RemoveUnlessRunning(*taken.action);
    }
    if (const auto next = scheduler_.GetWaitingSchedule(*taken.action)) {
        Entry again = taken;
        again.task.date = *next;
        again.task.state = Translate(CTimertaskInfo::kWaiting);
        Insert(std::move(again));
    }
    lock.unlock();
    Save();
    return taken.task;
}

bool CTimertaskManager::RemoveTask(const CTimerDate& date) {
    std::unique_lock lock(mutex_);
    const auto found = FindClashing(entries_, date);
    if (found == entries_.end() || !scheduler_.RemoveUnlessRunning(*found->action)) {
        return false;
    }
    entries_.erase(found);
    lock.unlock();
    Save();
    return true;
}

bool CTimertaskManager::RemoveAll() {
    std::unique_lock lock(mutex_);
    entries_.clear();
    lock.unlock();
    Save();
    return scheduler_.RemoveAll();
}

CTimertaskInfo CTimertaskManager::GetTaskAt(std::size_t index) const {
    const std::lock_guard lock(mutex_);
    return index < entries_.size() ? entries_[index].task : CTimertaskInfo{};
}

CTimertaskInfo CTimertaskManager::GetTask(const CTimerDate& date) const {
    const std::lock_guard lock(mutex_);
    const auto found = FindClashing(entries_, date);
    return found != entries_.end() ? found->task : CTimertaskInfo{};
}

CTimertaskInfo CTimertaskManager::GetRunningTask() const {
    const CTimerDate running = scheduler_.GetRunningSchedule();
    CTimertaskInfo task = running.IsSet() ? GetTask(running) : CTimertaskInfo{};
    return task.date.StartsWith(running) ? task : CTimertaskInfo{};
}

std::size_t CTimertaskManager::GetCount() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

bool CTimertaskManager::Schedule(CTimerDate date, CTimertaskInfo task) {
    const std::lock_guard lock(mutex_);
    const auto isTaken = [&] { return FindClashing(entries_, date) != entries_.end(); };
    if (isTaken()) {
        return false;
    }
    const DateTime now = scheduler_.Now();
    date.RollToToday(now);
    while (date.CompareWith(now) != CTimerDate::kAfter || isTaken()) {
        if (!date.everyDay) {
            ReportFailure(TIMER_TASK_EXPIRED, date, task);
            return false;
        }
        date.AddDays(1);
    }
    task.date = date;
    task.semaphore = std::make_shared<os::Semaphore>();
    auto action = std::make_shared<CTimerTaskAction>(task, mainWindow_, shutdown_.get_token());
    if (!scheduler_.Add(date, action)) {
        return false;
    }
    Insert({std::move(task), std::move(action)});
    return true;
}

void CTimertaskManager::Insert(Entry entry) {
    const auto startOf = [](const Entry& listed) { return listed.task.date.GetStartInstant(); };
    const auto place = std::ranges::upper_bound(entries_, startOf(entry), {}, startOf);
    entries_.insert(place, std::move(entry));
}

} // namespace mivo
