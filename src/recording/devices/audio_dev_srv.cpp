#include "recording/devices/audio_dev_srv.h"

#include <algorithm>
#include <atomic>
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
class RequestTask final : public ITask {
public:
    explicit RequestTask(std::packaged_task<Result()> work) : work_(std::move(work)) {}

    bool Run() override {
        work_();
        return false;
    }
    bool Cancel() override { return false; }

private:
    std::packaged_task<Result()> work_;
};

template <class Work>
auto Post(CTaskThreadPool& pool, RequestKind& kind, Work work) {
    using Result = decltype(work());
    std::packaged_task<Result()> task(std::move(work));
    std::future<Result> result = task.get_future();
    pool.PostTask(kind.NextName(), std::make_shared<RequestTask<Result>>(std::move(task)));
    return result;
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
}

CqAudioDevSrv::~CqAudioDevSrv() {
    GetMMNotificationClient().RemoveListener(this);
}

CqAudioDevList CqAudioDevSrv::GetDevices() {
    return Post(*pool_, listRequests, ListDevices).get();
}

int CqAudioDevSrv::StartDevice(CqAudioDev* device) {
    return Post(*pool_, startRequests, [=] { return device ? device->DoOpen() : kNoDevice; }).get();
}

int CqAudioDevSrv::CloseDevice(CqAudioDev* device) {
    return Post(*pool_, closeRequests, [=] { return device ? device->DoClose() : kNoDevice; }).get();
}

int CqAudioDevSrv::PauseDevice(CqAudioDev* device, bool pause) {
    return Post(*pool_, pauseRequests, [=] { return device ? device->DoPause(pause) : kNoDevice; }).get();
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
