#pragma once

#include <functional>
#include <memory>

namespace mivo::desktop {

/// Tells the UI thread that the user's log-on is ending: SIGTERM, SIGINT, SIGHUP, the desktop's log-out request or the
/// loss of the display. While it lives those signals no longer end the process, so its owner has time to finish its
/// files. One at a time, after the application object.
class LogOffWatcher {
public:
    /// The handler may be called more than once. When the display is lost, the process ends as soon as it returns.
    explicit LogOffWatcher(std::function<void()> onLogOff);
    ~LogOffWatcher();

private:
    class Listener;
    std::unique_ptr<Listener> listener_;
};

} // namespace mivo::desktop
