#include "platform/desktop/instance_lock.h"

#include <sys/file.h>
#include <sys/socket.h>

#include <QSocketNotifier>
#include <cerrno>

namespace mivo::desktop {

InstanceLock::InstanceLock(const std::string& name)
    : socketName_(name + ".socket"),
      lock_(folder_.OpenLockFile(name)),
      socket_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    if (flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
        heldByAnother_ = errno == EWOULDBLOCK;
        return;
    }
    if (!folder_.Bind(socket_, socketName_)) {
        socket_.Close();
    }
}

InstanceLock::~InstanceLock() = default;

void InstanceLock::Knock() const {
    const sockaddr_un address = folder_.SocketAddress(socketName_);
    const char knock = 0;
    sendto(socket_.Get(), &knock, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

void InstanceLock::SetKnockHandler(std::function<void()> handler) {
    if (!socket_) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(socket_.Get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, handler = std::move(handler)] {
        char knock = 0;
        if (recv(socket_.Get(), &knock, 1, 0) >= 0) {
            handler();
        }
    });
}

} // namespace mivo::desktop
