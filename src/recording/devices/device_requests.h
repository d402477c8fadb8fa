#pragma once

// The tasks that the device service runs on its worker.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/tasks/task_thread_pool.h"
#include "recording/devices/audio_dev.h"

namespace mivo {

class CqAudioDevSrv;

template <class Result>
class DeviceRequest : public ITask {
public:
    bool Run() final {
        work_();
        return false;
    }
    bool Cancel() final { return false; }

    /// Returns the result of the work, or throws what it threw.
    Result Wait() { return result_.get(); }
    /// Whether the work was done within the time.
    bool WaitFor(std::chrono::milliseconds timeout) const {
        return result_.wait_for(timeout) == std::future_status::ready;
    }

protected:
    explicit DeviceRequest(std::function<Result()> work) : work_(std::move(work)) {}

private:
    std::packaged_task<Result()> work_;
    std::future<Result> result_ = work_.get_future();
};

/// Nothing when the sound server is there but doesn't answer.
struct CTaskGetdevs final : DeviceRequest<std::optional<CqAudioDevList>> {
    static constexpr wchar_t kWord[] = L"获取设备";
    CTaskGetdevs();
};

// These three give the result of the device's operation, or -1 for a null pointer.

struct CtaskOpenDev final : DeviceRequest<int> {
    static constexpr wchar_t kWord[] = L"启动设备";
    explicit CtaskOpenDev(CqAudioDev* device);
};

struct CtaskCloseDev final : DeviceRequest<int> {
    static constexpr wchar_t kWord[] = L"关闭设备";
    explicit CtaskCloseDev(CqAudioDev* device);
    /// Destroys the device once it is closed.
    explicit CtaskCloseDev(std::shared_ptr<CqAudioDev> device);
};

struct CtaskPauseDev final : DeviceRequest<int> {
    static constexpr wchar_t kWord[] = L"暂停设备";
    CtaskPauseDev(CqAudioDev* device, bool pause);
};

struct CtaskRestartAll final : DeviceRequest<void> {
    static constexpr wchar_t kWord[] = L"重启设备";
    CtaskRestartAll(CqAudioDevSrv& service, bool endpointsChanged);
};

/// Numbers the requests of one kind, since the pool ignores a task whose name is in use.
template <class Request>
std::wstring NextRequestName() {
    static std::atomic<unsigned> count = 0;
    return Request::kWord + std::to_wstring(++count);
}

template <class Request, class... Arguments>
std::shared_ptr<Request> PostRequest(CTaskThreadPool& pool, Arguments&&... arguments) {
    auto request = std::make_shared<Request>(std::forward<Arguments>(arguments)...);
    pool.PostTask(NextRequestName<Request>(), request);
    return request;
}

} // namespace mivo
