#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "foundation/tasks/mgr_main_thread_task.h"
#include "platform/messages/message.h"

namespace mivo {

/// wParam is the manager's id, lParam the task's. Ids, unlike addresses, are never used again, so a message that
/// outlives its task finds nothing.
inline constexpr MessageId UM_MAIN_THREAD_TASK = 31027;

/// Carries the tasks of every CMgrMainThreadTask to the UI thread, as messages to a host window.
class CMainThreadDispatcher {
public:
    /// The thread that calls this first is taken for the UI thread.
    static CMainThreadDispatcher& Instance();

    void SetWindow(WindowHandle window);
    WindowHandle GetWindow() const;

    void RegisterManager(CMgrMainThreadTask* manager, bool add);
    /// Null when there is none. Nothing keeps the manager alive for the caller.
    CMgrMainThreadTask* FindManager(int managerId) const;

    /// Sends or posts the task to the window. While there is none, a posted task is kept for FlushPending(), and a sent
    /// one runs at once on the UI thread and waits for the window on any other.
    void Dispatch(int managerId, int taskId, bool sync);
    void AddPending(int managerId, int taskId, bool sync = false);
    /// Dispatches the kept tasks in the order of their manager's id, then their own. Does nothing without a window.
    void FlushPending();

    /// The host window passes UM_MAIN_THREAD_TASK on to this.
    void OnMessage(WindowHandle window, const Message& message);

private:
    CMainThreadDispatcher() = default;

    void Run(int managerId, int taskId);

    const std::thread::id uiThread_ = std::this_thread::get_id();
    /// Never held while a task runs or a message is sent.
    mutable std::mutex mutex_;
    std::condition_variable windowSet_;
    WindowHandle window_ = WindowHandle::None;
    /// Manager id to task id to the task's sync flag.
    std::map<int, std::map<int, bool>> pending_;
    std::map<int, CMgrMainThreadTask*> managers_;
};

} // namespace mivo
