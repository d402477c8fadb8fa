#include "platform/os/file_status.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/os/file_descriptor.h"

namespace mivo::os {
namespace {

std::chrono::system_clock::time_point ToTimePoint(const statx_timestamp& stamp) {
    using namespace std::chrono;
    // A damaged file system can hold times that the clock's type cannot.
    constexpr std::int64_t kLimit = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
    const std::int64_t whole = std::max(-kLimit, std::min<std::int64_t>(stamp.tv_sec, kLimit));
    return system_clock::time_point(seconds(whole) + nanoseconds(stamp.tv_nsec));
}

} // namespace

std::optional<FileStatus> QueryFileStatus(const std::filesystem::path& path) {
    struct statx status {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
        return std::nullopt;
    }
    const bool hasBirthTime = (status.stx_mask & STATX_BTIME) != 0 && status.stx_btime.tv_sec != 0;
    return FileStatus{.created = ToTimePoint(hasBirthTime ? status.stx_btime : status.stx_mtime),
                      .accessed = ToTimePoint(status.stx_atime),
                      .modified = ToTimePoint(status.stx_mtime),
                      .size = S_ISDIR(status.stx_mode) ? 0 : status.stx_size};
}

bool CanOpenAlone(const std::filesystem::path& path, FileAccess access) {
    const FileDescriptor file(
        open(path.c_str(), (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    // A write lease is granted only to a file's sole user. Somebody opening the file during the moment that we hold it
    // raises a signal: make that one which is ignored, as the default SIGIO would end the process.
    return fcntl(file.Get(), F_SETSIG, SIGURG) != 0 || fcntl(file.Get(), F_SETLEASE, F_WRLCK) == 0 || errno != EAGAIN;
}

} // namespace mivo::os
