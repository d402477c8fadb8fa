#include "platform/desktop/line_pipe.h"

#include <sys/file.h>
#include <sys/socket.h>

namespace mivo::desktop {

LinePipe::LinePipe(const std::string& name)
    : lock_(folder_.OpenLockFile(name)), listener_(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    if (flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0 || !folder_.Bind(listener_, name) ||
        listen(listener_.Get(), 1) != 0) {
        listener_.Close();
    }
}

void LinePipe::WriteLine(std::string line) {
    if (!client_) {
        client_ = os::FileDescriptor(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    }
    line += '\n';
    send(client_.Get(), line.data(), line.size(), MSG_NOSIGNAL);
}

} // namespace mivo::desktop
