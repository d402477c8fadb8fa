#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/messages/message.h"
#include "platform/os/build_speed.h"
#include "recording/devices/audio_dev.h"
#include "recording/devices/hot_swapping.h"

namespace mivo {

class CTaskThreadPool;

/// How long a caller that mustn't hang on a stalled sound server waits for a device to open: long enough for a server
/// that answers, short enough that a window doesn't freeze. A device that opens later still starts.
inline constexpr std::chrono::milliseconds kDeviceOpenPatience{150 * os::kBuildSlowness};

/// Lists, opens, closes and pauses devices on one worker, and keeps the open ones on the endpoints that they want.
/// A request blocks its caller until it is done, so none may be made from the worker or from a device's callback.
class CqAudioDevSrv final : public HotSwappingInterface {
public:
    /// Never destroyed, because detached threads may still ask for the devices while the process exits.
    static CqAudioDevSrv& Instance();

    /// New device objects on every call. Empty when there is no sound server.
    CqAudioDevList GetDevices();
    /// Likewise, but nothing when the server is there and doesn't answer: the devices may well be as they were.
    std::optional<CqAudioDevList> TryGetDevices();
    /// The result of the device's operation; -1 for a null pointer.
    int StartDevice(CqAudioDev* device);
    int CloseDevice(CqAudioDev* device);
    int PauseDevice(CqAudioDev* device, bool pause);
    /// Like StartDevice(), but 0 when the result isn't known within the time.
    int StartDeviceWithin(CqAudioDev* device, std::chrono::milliseconds patience);
    /// Cuts the device off from its callback now, then closes and destroys it on the worker. For callers that mustn't
    /// wait for the sound server, such as the UI thread.
    void RetireDevice(std::unique_ptr<CqAudioDev> device);
    bool IsDeviceAvailable(CqAudioDev* device);
    bool IsDeviceAvailable(const std::wstring& id, const std::wstring& nameOrKey, CqDevKind kind);

    void RegisterDevice(CqAudioDev* device);
    void UnregisterDevice(CqAudioDev* device);

    /// On the worker: lets every running device follow the endpoints, then calls the callback if they changed.
    void RestartAll(bool endpointsChanged = true);
    /// The one callback is called on the worker under a lock of its own: it must return at once and must not call
    /// this service. Once this returns, the previous one is not running and never will.
    void SetDevicesChangedCallback(std::function<void()> callback);

    /// No message is defined for these windows: they learn of changes through the callback.
    void AddNotifyWindow(WindowHandle window);
    void RemoveNotifyWindow(WindowHandle window);

    /// A stream can be lost without any change of the endpoints, when the server moves it. Only posts.
    void OnStreamLost();
    /// Likewise an open can fail only because the server was busy. For asking again and again: requests don't pile up.
    void RetryDevices();

    void OnDeviceActive(const HotSwapDeviceInfo& device) override;
    void OnDeviceUnplugged(const HotSwapDeviceInfo& device) override;
    void OnDeviceDisabled(const HotSwapDeviceInfo& device) override;
    void OnDefaultDeviceChanged(const HotSwapDeviceInfo& device, const std::wstring& flow) override;

private:
    CqAudioDevSrv();
    ~CqAudioDevSrv() override;

    /// When the process exits: no restart may run while the libraries are being torn down, but a worker that a
    /// stalled server holds up is not waited for long.
    void ComeToRest();
    void RestartDevices();

    /// Guards the registry, and is never held while the server is asked anything: a list of devices is made and
    /// dropped on the UI thread.
    std::mutex registryMutex_;
    std::set<CqAudioDev*> registry_;
    std::mutex callbackMutex_; ///< Held while the callback is replaced or called.
    std::function<void()> devicesChanged_;
    std::mutex windowMutex_;
    std::set<WindowHandle> windows_;
    std::unique_ptr<CTaskThreadPool> pool_;
};

} // namespace mivo
