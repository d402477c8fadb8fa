#include "foundation/tasks/main_thread_dispatcher.h"

#include <utility>

#include "foundation/tasks/main_thread_task_list.h"
#include "platform/messages/messages.h"

namespace mivo {

CMainThreadDispatcher& CMainThreadDispatcher::Instance() {
    static CMainThreadDispatcher dispatcher;
    return dispatcher;
}

void CMainThreadDispatcher::SetWindow(WindowHandle window) {
    const std::lock_guard lock(mutex_);
    window_ = window;
    windowSet_.notify_all();
}

WindowHandle CMainThreadDispatcher::GetWindow() const {
    const std::lock_guard lock(mutex_);
    return window_;
}

void CMainThreadDispatcher::RegisterManager(CMgrMainThreadTask* manager, bool add) {
    const std::lock_guard lock(mutex_);
    if (add) {
        managers_[manager->GetId()] = manager;
    } else {
        managers_.erase(manager->GetId());
        pending_.erase(manager->GetId());
    }
}

CMgrMainThreadTask* CMainThreadDispatcher::FindManager(int managerId) const {
    const std::lock_guard lock(mutex_);
    const auto found = managers_.find(managerId);
    return found == managers_.end() ? nullptr : found->second;
}

void CMainThreadDispatcher::Dispatch(int managerId, int taskId, bool sync) {
    std::unique_lock lock(mutex_);
    if (window_ == WindowHandle::None && !sync) {
        pending_[managerId][taskId] = false; // Under the lock that saw no window, or the flush could come between.
        return;
    }
    if (std::this_thread::get_id() != uiThread_) {
        windowSet_.wait(lock, [this] { return window_ != WindowHandle::None; });
    }
    const WindowHandle window = window_;
    lock.unlock();

    const Message message{UM_MAIN_THREAD_TASK, static_cast<std::uintptr_t>(managerId), taskId, {}};
    if (window == WindowHandle::None) {
        Run(managerId, taskId);
    } else if (sync) {
        SendMessage(window, message);
    } else {
        PostMessage(window, message);
    }
}

void CMainThreadDispatcher::AddPending(int managerId, int taskId, bool sync) {
    const std::lock_guard lock(mutex_);
    pending_[managerId][taskId] = sync;
}

void CMainThreadDispatcher::FlushPending() {
    std::unique_lock lock(mutex_);
    if (window_ == WindowHandle::None) {
        return;
    }
    const auto pending = std::exchange(pending_, {});
    lock.unlock();
    for (const auto& [managerId, tasks] : pending) {
        for (const auto& [taskId, sync] : tasks) {
            Dispatch(managerId, taskId, sync);
        }
    }
}

void CMainThreadDispatcher::OnMessage(WindowHandle window, const Message& message) {
    if (message.id == UM_MAIN_THREAD_TASK && window == GetWindow()) {
        Run(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
    }
}

void CMainThreadDispatcher::Run(int managerId, int taskId) {
    std::unique_lock lock(mutex_);
    if (const auto found = managers_.find(managerId); found != managers_.end()) {
        const std::shared_ptr<MainThreadTaskList> tasks = found->second->tasks_;
        lock.unlock();
        tasks->Run(taskId);
    }
}

} // namespace mivo
