#include "recording/devices/audio_dev_srv.h"

#include <algorithm>
#include <cstdlib>

#include "recording/devices/device_requests.h"
#include "recording/devices/endpoint_kinds.h"
#include "recording/devices/notification_client.h"

namespace mivo {

CqAudioDevSrv& CqAudioDevSrv::Instance() {
    static CqAudioDevSrv& instance = *new CqAudioDevSrv;
    return instance;
}

CqAudioDevSrv::CqAudioDevSrv() : pool_(std::make_unique<CTaskThreadPool>(1, "device service")) {
    GetMMNotificationClient().AddListener(this);
    std::atexit([] { Instance().ComeToRest(); });
}

CqAudioDevSrv::~CqAudioDevSrv() = default;

void CqAudioDevSrv::ComeToRest() {
    GetMMNotificationClient().RemoveListener(this);
    CloseDevice(nullptr); // Whoever waits for the worker is served first.
    pool_->CancelAll(/*join=*/true);
}

CqAudioDevList CqAudioDevSrv::GetDevices() {
    return PostRequest<CTaskGetdevs>(*pool_)->Wait();
}

int CqAudioDevSrv::StartDevice(CqAudioDev* device) {
    return PostRequest<CtaskOpenDev>(*pool_, device)->Wait();
}

int CqAudioDevSrv::CloseDevice(CqAudioDev* device) {
    return PostRequest<CtaskCloseDev>(*pool_, device)->Wait();
}

int CqAudioDevSrv::PauseDevice(CqAudioDev* device, bool pause) {
    return PostRequest<CtaskPauseDev>(*pool_, device, pause)->Wait();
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

void CqAudioDevSrv::RestartAll(bool endpointsChanged) {
    const std::lock_guard lock(registryMutex_);
    RestartDevices();
    if (endpointsChanged && devicesChanged_) {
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
    PostRequest<CtaskRestartAll>(*pool_, *this, /*endpointsChanged=*/false);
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
    PostRequest<CtaskRestartAll>(*pool_, *this, /*endpointsChanged=*/true);
}

} // namespace mivo
