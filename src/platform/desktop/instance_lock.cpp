#include "platform/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QSocketNotifier>
#include <cerrno>

namespace mivo::desktop {

InstanceLock::InstanceLock(const std::string& name)
    : socketName_(name + ".socket"),
      lock_(openat(folder_.Descriptor(), (name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR)),
      socket_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    if (flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
        heldByAnother_ = errno == EWOULDBLOCK;
        return;
    }
    // Whoever holds the lock owns the name, so a socket that is already there belongs to a copy that has ended.
    unlinkat(folder_.Descriptor(), socketName_.c_str(), 0);
    const sockaddr_un address = folder_.SocketAddress(socketName_);
    if (bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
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
