#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/audio/endpoints.h"
#include "platform/os/file_descriptor.h"

namespace mivo::audio {

class ServerConnection;

/// Follows the sound server's endpoints on a thread of its own. A server that dies takes its endpoints with it, and
/// one that appears brings its own. Its end doesn't wait for a server that has stalled.
class EndpointWatcher {
public:
    /// Called on the watcher's thread whenever something may have changed; the two lists may be equal.
    using Handler = std::function<void(const Endpoints& before, const Endpoints& after)>;

    /// Every change after the constructor has returned is reported.
    explicit EndpointWatcher(Handler handler);
    ~EndpointWatcher();

private:
    void Connect();
    void Run();
    void WaitForNews();

    Handler handler_;
    std::unique_ptr<ServerConnection> server_; ///< Null while there is no server.
    Endpoints known_;
    os::FileDescriptor wake_; ///< Readable once it ends, which cancels every wait for the server.
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace mivo::audio
