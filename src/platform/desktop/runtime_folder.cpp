#include "platform/desktop/runtime_folder.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <string>

#include "platform/os/folders.h"

namespace mivo::desktop {
namespace {

constexpr char kFolderName[] = "mivo-recorder";

os::FileDescriptor OpenPrivateFolder(const std::string& path) {
    mkdir(path.c_str(), S_IRWXU);
    os::FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    const bool isPrivate = folder && fstat(folder.Get(), &status) == 0 && status.st_uid == geteuid() &&
                           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return isPrivate ? std::move(folder) : os::FileDescriptor();
}

} // namespace

RuntimeFolder::RuntimeFolder() {
    if (const std::filesystem::path base = os::RuntimeFolder(); !base.empty()) {
        folder_ = OpenPrivateFolder(base / kFolderName);
    }
    if (!folder_) {
        folder_ = OpenPrivateFolder(std::string("/tmp/") + kFolderName + '-' + std::to_string(geteuid()));
    }
}

sockaddr_un RuntimeFolder::SocketAddress(std::string_view name) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/proc/self/fd/" + std::to_string(folder_.Get()) + '/' + std::string(name);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

os::FileDescriptor RuntimeFolder::OpenLockFile(const std::string& name) const {
    return os::FileDescriptor(
        openat(Descriptor(), (name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
}

bool RuntimeFolder::Bind(const os::FileDescriptor& socket, const std::string& name) const {
    unlinkat(Descriptor(), name.c_str(), 0);
    const sockaddr_un address = SocketAddress(name);
    return bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace mivo::desktop
