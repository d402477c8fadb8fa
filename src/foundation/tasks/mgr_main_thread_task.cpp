#include "foundation/tasks/mgr_main_thread_task.h"

#include <atomic>

#include "foundation/tasks/main_thread_dispatcher.h"
#include "foundation/tasks/main_thread_task_list.h"

namespace mivo {
namespace {

/// Managers and tasks draw from the same numbers.
int NextId() {
    static std::atomic<int> lastId = 0;
    return ++lastId;
}

} // namespace

CMgrMainThreadTask::CMgrMainThreadTask() : id_(NextId()), tasks_(std::make_shared<MainThreadTaskList>()) {
    CMainThreadDispatcher::Instance().RegisterManager(this, true);
}

CMgrMainThreadTask::~CMgrMainThreadTask() {
    CMainThreadDispatcher::Instance().RegisterManager(this, false);
    tasks_->Finish();
}

int CMgrMainThreadTask::PostTask(std::shared_ptr<IMainThreadCall> object, int first, int second, void* third,
                                 bool sync) {
    return Post({this, MainThreadTaskInfo::Kind::Object, NextId(), first, second, third, std::move(object), {}, sync});
}

int CMgrMainThreadTask::PostTask(MainThreadCallable callable, int first, int second, void* third, bool sync) {
    return Post(
        {this, MainThreadTaskInfo::Kind::Callable, NextId(), first, second, third, {}, std::move(callable), sync});
}

int CMgrMainThreadTask::MarkDone(int taskId) {
    tasks_->MarkDone(taskId);
    return 0;
}

bool CMgrMainThreadTask::IsPending(int taskId) const {
    return tasks_->IsPending(taskId);
}

std::size_t CMgrMainThreadTask::GetPendingCount() const {
    return tasks_->PendingCount();
}

bool CMgrMainThreadTask::Remove(int taskId) {
    tasks_->Remove(taskId);
    return true;
}

bool CMgrMainThreadTask::Clear() {
    tasks_->Clear();
    return true;
}

int CMgrMainThreadTask::Invoke(const MainThreadTaskInfo& task) {
    if (task.kind == MainThreadTaskInfo::Kind::Callable) {
        return task.callable ? task.callable(task.first, task.second, task.third) : 0;
    }
    return task.object ? task.object->OnMainThreadCall(task.first, task.second, task.third) : 0;
}

int CMgrMainThreadTask::Post(MainThreadTaskInfo task) {
    const int taskId = task.id;
    const bool sync = task.sync;
    tasks_->Add(std::move(task));
    CMainThreadDispatcher::Instance().Dispatch(id_, taskId, sync);
    return taskId;
}

} // namespace mivo
