/*
 * Runs all device work one piece at a time on a single worker thread. Calls for a result post a
 * request and wait for it, so they must not be made on the worker itself, which would wait for its
 * own queue. Lost streams and system notifications post a restart and return at once. The registry
 * holds plain pointers to the living devices, from which a restart picks the running ones.
 * Registry, callback and windows each have their own lock.
 */
#include "recording/devices/audio_dev_srv.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "recording/devices/device_requests.h"
#include "recording/devices/endpoint_kinds.h"
#include "recording/devices/notification_client.h"

namespace mivo {
namespace {

/// How long the end of the process waits for the device work under way. Each wait for the server is shorter.
constexpr std::chrono::milliseconds kRestPatience{1000};

} // namespace

CqAudioDevSrv& CqAudioDevSrv::Instance() {
    // Never deleted, so devices destroyed late in the process can still unregister. ComeToRest()
    // does the winding up at exit instead.
    static CqAudioDevSrv& instance = *new CqAudioDevSrv;
    return instance;
}

CqAudioDevSrv::CqAudioDevSrv() : pool_(std::make_unique<CTaskThreadPool>(1, "device service")) {
    GetMMNotificationClient().AddListener(this);
    std::atexit([] { Instance().ComeToRest(); });
}

CqAudioDevSrv::~CqAudioDevSrv() = default;

void CqAudioDevSrv::ComeToRest() {
    // Comes first so that notifications stop adding work behind the closing request.
    GetMMNotificationClient().RemoveListener(this);
    // Whoever waits for the worker is served first.
    const auto rest = PostRequest<CtaskCloseDev>(*pool_, static_cast<CqAudioDev*>(nullptr));
    // Joins only if the last request finished in time; otherwise a stalled server would hold up
    // the end of the process.
    pool_->CancelAll(/*join=*/rest->WaitFor(kRestPatience));
}

CqAudioDevList CqAudioDevSrv::GetDevices() {
    return TryGetDevices().value_or(CqAudioDevList{});
}

std::optional<CqAudioDevList> CqAudioDevSrv::TryGetDevices() {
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

int CqAudioDevSrv::StartDeviceWithin(CqAudioDev* device, std::chrono::milliseconds patience) {
    const auto request = PostRequest<CtaskOpenDev>(*pool_, device);
    // When time runs out the request stays queued and still uses the device, which must therefore
    // outlive this call.
    return request->WaitFor(patience) ? request->Wait() : 0;
}

void CqAudioDevSrv::RetireDevice(std::unique_ptr<CqAudioDev> device) {
    if (device) {
        // Cut off at once, so no callback comes after this returns although the close happens
        // later. The request then shares ownership and keeps the device alive until the worker is
        // done with it.
        device->Disconnect();
        PostRequest<CtaskCloseDev>(*pool_, std::shared_ptr<CqAudioDev>(std::move(device)));
    }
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
        // A key that stands for a default is satisfied by any listed device of its kind; otherwise
        // id, name and kind must all match.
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
    // Devices move first, so the callback finds them on their new endpoints. It runs on the worker
    // with the lock held: calling GetDevices() or SetDevicesChangedCallback() from it would wait
    // forever.
    RestartDevices();
    const std::lock_guard lock(callbackMutex_);
    if (endpointsChanged && devicesChanged_) {
        devicesChanged_();
    }
}

void CqAudioDevSrv::RestartDevices() {
    // A running device is closed on this worker before it is destroyed, so none of these can go meanwhile.
    std::vector<CqAudioDev*> running;
    {
        const std::lock_guard lock(registryMutex_);
        // Copied so that the lock isn't held during the slow work with the server, and devices can
        // be created meanwhile.
        std::ranges::copy_if(registry_, std::back_inserter(running), &CqAudioDev::IsRunning);
    }
    if (running.empty()) {
        return;
    }
    const audio::Endpoints endpoints = audio::ListEndpoints();
    for (CqAudioDev* device : running) {
        device->DoRestart(endpoints);
    }
}

// Waits for a call under way, so the previous callback is no longer running once this returns.
void CqAudioDevSrv::SetDevicesChangedCallback(std::function<void()> callback) {
    // Swapped, so that the previous callback and whatever it holds are destroyed outside the lock.
    const std::lock_guard lock(callbackMutex_);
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
    // Doesn't wait, as it is called by the streams' handlers. The endpoints are the same, so the
    // devices-changed callback is left out.
    PostRequest<CtaskRestartAll>(*pool_, *this, /*endpointsChanged=*/false);
}

void CqAudioDevSrv::RetryDevices() {
    // Skipped while work is queued, so that frequent calls don't pile up restarts.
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

// Which device changed doesn't matter: the restart lists the endpoints afresh and compares each
// running device with them.
void CqAudioDevSrv::OnDefaultDeviceChanged(const HotSwapDeviceInfo& /*device*/, const std::wstring& /*flow*/) {
    PostRequest<CtaskRestartAll>(*pool_, *this, /*endpointsChanged=*/true);
}

} // namespace mivo
