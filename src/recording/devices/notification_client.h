#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/endpoint_watcher.h"
#include "recording/devices/default_endpoints.h"
#include "recording/devices/hot_swapping.h"

namespace mivo {

/// An endpoint's states. The sound server knows only the first and the last: it lists an endpoint or it doesn't.
inline constexpr int kDeviceActive = 1;
inline constexpr int kDeviceDisabled = 2;
inline constexpr int kDeviceNotPresent = 4;
inline constexpr int kDeviceUnplugged = 8;

/// Tells its listeners, in the order in which they were added, of the sound server's endpoints coming and going and
/// of new defaults. The death of the server unplugs every endpoint, and its return makes them active.
class CMMNotificationClient {
public:
    CMMNotificationClient();

    /// Listeners are called without the client's lock, so a listener may add and remove listeners, and may wait for
    /// a thread that does. What a listener throws goes to the debug output, and the notice goes on to the next one.
    void AddListener(HotSwappingInterface* listener);
    /// No call of the listener follows its return: on another thread it waits for one under way.
    void RemoveListener(HotSwappingInterface* listener);

    /// Empty for an unknown id.
    static std::wstring GetFriendlyName(const std::wstring& id);

    void OnDeviceStateChanged(const HotSwapDeviceInfo& device, int state);
    void OnDefaultDeviceChanged(DataFlow flow, const HotSwapDeviceInfo& device);

private:
    void OnEndpointsChanged(const audio::Endpoints& before, const audio::Endpoints& after);
    void ReportMissing(const audio::Endpoints& from, const audio::Endpoints& in, int state);
    void Notify(const std::function<void(HotSwappingInterface&)>& call);
    static void CallListener(const std::function<void(HotSwappingInterface&)>& call, HotSwappingInterface& listener);

    /// A listener being called, and on which thread.
    struct Call {
        HotSwappingInterface* listener;
        std::thread::id thread;
    };

    std::mutex mutex_; ///< Guards the two lists.
    std::condition_variable callEnded_;
    std::vector<HotSwappingInterface*> listeners_;
    std::vector<Call> calls_;
    audio::EndpointWatcher watcher_; ///< Last, so that its thread ends first.
};

/// The process's client: it starts listening on first use and stops when the process exits.
CMMNotificationClient& GetMMNotificationClient();

} // namespace mivo
