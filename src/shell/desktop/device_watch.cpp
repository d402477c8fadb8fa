#include "shell/desktop/device_watch.h"

#include <mutex>
#include <thread>

#include "features/core/bll_main.h"
#include "platform/messages/messages.h"
#include "platform/os/thread_name.h"
#include "recording/devices/audio_dev_srv.h"

namespace mivo {
namespace {

void DeviceRefreshThread(WindowHandle window) {
    os::NameThisThread("device refresh");
    // One at a time, so that an older list never overtakes a newer one.
    static std::mutex turn;
    const std::lock_guard lock(turn);
    // A server that leaves the question unanswered has stalled, and the list that the window has stays.
    if (std::optional<CqAudioDevList> devices = CqAudioDevSrv::Instance().TryGetDevices()) {
        PostMessage(window, {.id = UM_DEVICES_CHANGED, .payload = std::move(*devices)});
    }
}

} // namespace

void WatchDevices(WindowHandle window) {
    // The callback runs on the service's worker, which can't wait for a list that it has to make itself.
    CqAudioDevSrv::Instance().SetDevicesChangedCallback([window] { RefreshDevices(window); });
}

void RefreshDevices(WindowHandle window) {
    std::thread(DeviceRefreshThread, window).detach();
}

} // namespace mivo
