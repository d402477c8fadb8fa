#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace mivo {

class CMgrMainThreadTask;
class MainThreadTaskList;

class IMainThreadCall {
public:
    virtual ~IMainThreadCall() = default;
    virtual int OnMainThreadCall(int first, int second, void* third) = 0;
};

using MainThreadCallable = std::function<int(int first, int second, void* third)>;

/// One piece of work for the UI thread.
struct MainThreadTaskInfo {
    enum class Kind { Object, Callable };

    CMgrMainThreadTask* owner = nullptr;
    Kind kind = Kind::Object;
    int id = 0;
    int first = 0;
    int second = 0;
    void* third = nullptr;
    std::shared_ptr<IMainThreadCall> object;
    MainThreadCallable callable;
    /// The poster waits until the task has run.
    bool sync = false;
};

/// Hands work from any thread to the UI thread, for one client object. Each task runs at most once, and never after the
/// manager is gone. Declare it as the client's last member, so that what its tasks use is still there when it ends.
class CMgrMainThreadTask {
public:
    CMgrMainThreadTask();
    /// Waits for a task that another thread is running, then runs the pending ones on this thread.
    virtual ~CMgrMainThreadTask();
    CMgrMainThreadTask(const CMgrMainThreadTask&) = delete;
    CMgrMainThreadTask& operator=(const CMgrMainThreadTask&) = delete;

    int GetId() const { return id_; }

    /// Returns the task's id; with `sync`, only once the task has run.
    int PostTask(std::shared_ptr<IMainThreadCall> object, int first, int second, void* third, bool sync);
    int PostTask(MainThreadCallable callable, int first, int second, void* third, bool sync);

    /// Keeps a pending task's record without running it. Returns 0.
    int MarkDone(int taskId);
    bool IsPending(int taskId) const;
    std::size_t GetPendingCount() const;
    /// Drop one task or all, without running them. They return true.
    bool Remove(int taskId);
    bool Clear();

    /// Runs a task on the calling thread; 0 when it has nothing to call.
    static int Invoke(const MainThreadTaskInfo& task);

private:
    friend class CMainThreadDispatcher;

    int Post(MainThreadTaskInfo task);

    const int id_;
    /// Shared with the dispatcher while that runs a task, which may destroy this manager.
    const std::shared_ptr<MainThreadTaskList> tasks_;
};

} // namespace mivo
