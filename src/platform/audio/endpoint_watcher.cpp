#include "platform/audio/endpoint_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <system_error>
#include <utility>

#include "platform/audio/server_connection.h"
#include "platform/os/thread_name.h"

namespace mivo::audio {
namespace {

constexpr int kReconnectIntervalMs = 500;

} // namespace

EndpointWatcher::EndpointWatcher(Handler handler) : handler_(std::move(handler)), wake_(eventfd(0, EFD_CLOEXEC)) {
    if (!wake_) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    Connect();
    if (server_) {
        known_ = server_->ListEndpoints().value_or(Endpoints{});
    }
    thread_ = std::thread(&EndpointWatcher::Run, this);
}

EndpointWatcher::~EndpointWatcher() {
    stopping_ = true;
    eventfd_write(wake_.Get(), 1);
    thread_.join();
}

void EndpointWatcher::Connect() {
    server_ = std::make_unique<ServerConnection>(wake_.Get());
    if (!server_->Subscribe()) {
        server_.reset();
    }
}

void EndpointWatcher::Run() {
    os::NameThisThread("device watch");
    for (WaitForNews(); !stopping_; WaitForNews()) {
        if (!server_) {
            Connect();
        }
        std::optional<Endpoints> current = server_ ? server_->ListEndpoints() : std::nullopt;
        if (!current) {
            server_.reset();
        }
        const Endpoints before = std::exchange(known_, std::move(current).value_or(Endpoints{}));
        handler_(before, known_);
    }
}

void EndpointWatcher::WaitForNews() {
    if (server_) {
        server_->WaitForChange();
    } else {
        pollfd wake{.fd = wake_.Get(), .events = POLLIN, .revents = 0};
        poll(&wake, 1, kReconnectIntervalMs);
    }
}

} // namespace mivo::audio
