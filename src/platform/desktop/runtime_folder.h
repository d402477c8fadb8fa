#pragma once

#include <sys/un.h>

#include <string>
#include <string_view>

#include "platform/os/file_descriptor.h"

namespace mivo::desktop {

/// The folder for locks and local sockets, which only this user can enter: in $XDG_RUNTIME_DIR, else in /tmp.
class RuntimeFolder {
public:
    /// Creates it when it is missing. A folder that belongs to someone else, or is open to others, is refused.
    RuntimeFolder();

    explicit operator bool() const { return static_cast<bool>(folder_); }
    int Descriptor() const { return folder_.Get(); }

    /// The address of a socket in the folder, however long the folder's path is. Valid while this object lives.
    sockaddr_un SocketAddress(std::string_view name) const;

    /// The file whose flock() stands for the name. It is created when it is missing.
    os::FileDescriptor OpenLockFile(const std::string& name) const;

    /// For the holder of the name's lock only, because it replaces a socket that an ended process has left behind.
    bool Bind(const os::FileDescriptor& socket, const std::string& name) const;

private:
    os::FileDescriptor folder_;
};

} // namespace mivo::desktop
