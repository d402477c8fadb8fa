#include "recording/devices/audio_dev_srv.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>

#include "foundation/tasks/task_thread_pool.h"
#include "foundation/text/encoding.h"
#include "recording/devices/endpoint_kinds.h"
#include "recording/devices/notification_client.h"

namespace mivo {
namespace {

constexpr int kNoDevice = -1;

/// Numbers the requests of one kind, since the pool ignores a task whose name is in use.
struct RequestKind {
    const wchar_t* word;
    std::atomic<unsigned> count = 0;

    std::wstring NextName() { return word + std::to_wstring(++count); }
};

constinit RequestKind listRequests{L"获取设备"};
constinit RequestKind startRequests{L"启动设备"};
constinit RequestKind closeRequests{L"关闭设备"};
constinit RequestKind pauseRequests{L"暂停设备"};
constinit RequestKind restartRequests{L"重启设备"};

template <class Result>
struct RequestTask final : ITask {
    bool Run() override {
        work();
        return false;
    }
    bool Cancel() override { return false; }

    std::packaged_task<Result()> work;
    std::future<Result> result;
};

template <class Work>
auto Post(CTaskThreadPool& pool, RequestKind& kind, Work work) {
    auto task = std::make_shared<RequestTask<decltype(work())>>();
    task->work = decltype(task->work)(std::move(work));
    task->result = task->work.get_future();
    pool.PostTask(kind.NextName(), task);
    return task;
}

/// Returns the result of the work, or throws what it threw.
template <class Work>
auto Request(CTaskThreadPool& pool, RequestKind& kind, Work work) {
    return Post(pool, kind, std::move(work))->result.get();
}

CqAudioDevList ListDevices() {
    CqAudioDevList devices;
    for (const audio::Endpoint& endpoint : audio::ListEndpoints()) {
        devices.emplace_back(std::make_shared<CqAudioDev>())->ModifyDevInfo([&](CqDevInfo& info) {
            info.kind = ToDevKind(endpoint.kind);
            info.id = Utf8ToWide(endpoint.id);
            info.name = Utf8ToWide(endpoint.name);
            info.sampleRate = endpoint.sampleRate;
            (info.kind == DEV_KIND_OUTPUT ? info.outputChannels : info.inputChannels) = endpoint.channels;
        });
    }
    return devices;
}

} // namespace

CqAudioDevSrv& CqAudioDevSrv::Instance() {
    static CqAudioDevSrv& instance = *new CqAudioDevSrv;
    return instance;
}

CqAudioDevSrv::CqAudioDevSrv() : pool_(std::make_unique<CTaskThreadPool>(1)) {
    GetMMNotificationClient().AddListener(this);
    std::atexit([] { Instance().ComeToRest(); });
}

CqAudioDevSrv::~CqAudioDevSrv() = default;

void CqAudioDevSrv::ComeToRest() {
    GetMMNotificationClient().RemoveListener(this);
    Request(*pool_, closeRequests, [] {}); // Whoever waits for the worker is served first.
    pool_->CancelAll(/*join=*/true);
}

CqAudioDevList CqAudioDevSrv::GetDevices() {
    return Request(*pool_, listRequests, ListDevices);
}

int CqAudioDevSrv::StartDevice(CqAudioDev* device) {
    return Request(*pool_, startRequests, [=] { return device ? device->DoOpen() : kNoDevice; });
}

int CqAudioDevSrv::CloseDevice(CqAudioDev* device) {
    return Request(*pool_, closeRequests, [=] { return device ? device->DoClose() : kNoDevice; });
}

int CqAudioDevSrv::PauseDevice(CqAudioDev* device, bool pause) {
    return Request(*pool_, pauseRequests, [=] { return device ? device->DoPause(pause) : kNoDevice; });
}

bool CqAudioDevSrv::IsDeviceAvailable(CqAudioDev* device) {
    if (!device) {
        return false;
    }
    const CqDevInfo wanted = device->GetDevInfo();
    return IsDeviceAvailable(wanted.id, wanted.name, wanted.kind);
}

bool CqAudioDevSrv::IsDeviceAvailable(const std::wstring& id, const std::wstring& nameOrKey, CqDevKind kind) {
    return std::ranges::any_of(GetDevices(), [&](const auto& device) {
        const CqDevInfo listed = device->GetDevInfo();
        return listed.kind == KindOfKey(nameOrKey) ||
               (listed.id == id && listed.name == nameOrKey && listed.kind == kind);
    });
}

void CqAudioDevSrv::RegisterDevice(CqAudioDev* device) {
    const std::lock_guard lock(registryMutex_);
    registry_.insert(device);
}

void CqAudioDevSrv::UnregisterDevice(CqAudioDev* device) {
    const std::lock_guard lock(registryMutex_);
    registry_.erase(device);
}

void CqAudioDevSrv::RestartAll() {
    const std::lock_guard lock(registryMutex_);
    RestartDevices();
    if (devicesChanged_) {
        devicesChanged_();
    }
}

void CqAudioDevSrv::RestartDevices() {
    if (std::ranges::none_of(registry_, &CqAudioDev::IsRunning)) {
        return;
    }
    const audio::Endpoints endpoints = audio::ListEndpoints();
    for (CqAudioDev* device : registry_) {
        device->DoRestart(endpoints);
    }
}

void CqAudioDevSrv::SetDevicesChangedCallback(std::function<void()> callback) {
    // Swapped, so that the previous callback and whatever it holds are destroyed outside the lock.
    const std::lock_guard lock(registryMutex_);
    devicesChanged_.swap(callback);
}

void CqAudioDevSrv::AddNotifyWindow(WindowHandle window) {
    const std::lock_guard lock(windowMutex_);
    windows_.insert(window);
}

void CqAudioDevSrv::RemoveNotifyWindow(WindowHandle window) {
    const std::lock_guard lock(windowMutex_);
    windows_.erase(window);
}

void CqAudioDevSrv::OnStreamLost() {
    Post(*pool_, restartRequests, [this] {
        const std::lock_guard lock(registryMutex_);
        RestartDevices();
    });
}

void CqAudioDevSrv::RetryDevices() {
    if (pool_->GetTaskCount() == 0) {
        OnStreamLost();
    }
}

void CqAudioDevSrv::OnDeviceActive(const HotSwapDeviceInfo& device) {
    OnDefaultDeviceChanged(device, {});
}

void CqAudioDevSrv::OnDeviceUnplugged(const HotSwapDeviceInfo& device) {
    OnDefaultDeviceChanged(device, {});
}

void CqAudioDevSrv::OnDeviceDisabled(const HotSwapDeviceInfo& device) {
    OnDefaultDeviceChanged(device, {});
}

void CqAudioDevSrv::OnDefaultDeviceChanged(const HotSwapDeviceInfo& /*device*/, const std::wstring& /*flow*/) {
    Post(*pool_, restartRequests, [this] { RestartAll(); });
}

} // namespace mivo
