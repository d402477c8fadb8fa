/*
 * Reads, creates, replaces and renames files with defined results when a step fails. A replacement
 * is written under a temporary name in the target's folder, synced, and then renamed over the
 * target, so readers find either the old file or the new one. That order matters, and so does the
 * shared folder, because a rename works only within one file system. Overwriting a file's head is
 * the exception: it works in place and keeps the previous bytes in memory to put them back.
 */
#include "platform/os/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <tuple>

#include "platform/os/file_descriptor.h"

namespace mivo::os {
namespace {

namespace fs = std::filesystem;

constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;

std::error_code LastError() {
    return {errno, std::generic_category()};
}

fs::path FollowLinks(fs::path path) {
    constexpr int kMaxLinks = 40;
    std::error_code error;
    for (int links = 0; links < kMaxLinks && fs::is_symlink(path, error); ++links) {
        // A relative target counts from the link's own folder, while an absolute one replaces the
        // whole path. A link to a missing file yields the name to create. After 40 steps the
        // result may still be a link, which ReplaceFile then refuses as not being a regular file.
        path = path.parent_path() / fs::read_symlink(path, error);
    }
    return path;
}

bool IsReplaceable(const fs::path& file, const struct stat& status) {
    // Renaming over a file needs rights to its folder only, so the file's own write protection has
    // to be asked about separately.
    return S_ISREG(status.st_mode) && access(file.c_str(), W_OK) == 0;
}

/// Fails harmlessly on file systems without permissions, and for a group that the user is not in.
void TakePermissions(const FileDescriptor& file, const struct stat& model) {
    std::ignore = fchown(file.Get(), static_cast<uid_t>(-1), model.st_gid);
    fchmod(file.Get(), model.st_mode & ACCESSPERMS);
}

/// Gives a file its final name, but only once its content is on disk.
bool Commit(const FileDescriptor& file, const fs::path& name, const fs::path& finalName) {
    // Without the sync first, a crash could leave the final name on a file whose content never
    // reached the disk.
    if (fsync(file.Get()) != 0 || rename(name.c_str(), finalName.c_str()) != 0) {
        return false;
    }
    // The new name is an entry of the folder, which needs a sync of its own. The "." makes an
    // empty parent path mean the current folder. The result is not passed on, since the
    // replacement has already taken place.
    SyncToDisk(finalName.parent_path() / ".");
    return true;
}

} // namespace

std::optional<std::string> ReadFile(const fs::path& path) {
    // Without O_NONBLOCK, opening a pipe would wait for its writer.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 16384> chunk;
    // Reads until the end is reported instead of relying on st_size, which is 0 for many files of
    // /proc.
    while (const ssize_t count = TEMP_FAILURE_RETRY(read(file.Get(), chunk.data(), chunk.size()))) {
        if (count < 0) {
            return std::nullopt;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return bytes;
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
        if (count <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool ReplaceFile(const fs::path& path, std::string_view bytes, unsigned newFileMode) {
    const fs::path target = FollowLinks(path);
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0;
    if (!target.has_filename() || (exists && !IsReplaceable(target, old))) {
        return false;
    }
    const fs::path temporary = TemporarySibling(target);
    // A replacement starts out accessible to its owner only and receives the old file's
    // permissions before any content.
    const FileDescriptor file(open(temporary.c_str(), kCreateNew, exists ? S_IRUSR | S_IWUSR : newFileMode));
    if (!file) {
        return false;
    }
    if (exists) {
        TakePermissions(file, old);
    }
    if (!WriteAll(file.Get(), bytes) || !Commit(file, temporary, target)) {
        // Commit fails only before or at the rename, so the temporary name still exists here and
        // the old file is untouched.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool ReplaceWithSibling(const fs::path& file, const fs::path& sibling) {
    struct stat old {};
    if (lstat(file.c_str(), &old) != 0 || !IsReplaceable(file, old)) {
        return false;
    }
    const FileDescriptor content(open(sibling.c_str(), O_RDONLY | O_CLOEXEC));
    if (!content) {
        return false;
    }
    TakePermissions(content, old);
    return Commit(content, sibling, file);
}

bool OverwriteFileHead(const fs::path& path, std::string_view head) {
    const FileDescriptor file(open(path.c_str(), O_RDWR | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < static_cast<off_t>(head.size())) {
        return false;
    }
    std::string previous(head.size(), '\0');
    // The old bytes must be complete before anything is overwritten, or there would be nothing to
    // restore.
    if (TEMP_FAILURE_RETRY(pread(file.Get(), previous.data(), previous.size(), 0)) != std::ssize(previous)) {
        return false;
    }
    // A short write counts as a failure too. As the size stays the same, fdatasync is enough to
    // get the content to disk.
    if (TEMP_FAILURE_RETRY(pwrite(file.Get(), head.data(), head.size(), 0)) == std::ssize(head) &&
        fdatasync(file.Get()) == 0) {
        return true;
    }
    std::ignore = TEMP_FAILURE_RETRY(pwrite(file.Get(), previous.data(), previous.size(), 0));
    fdatasync(file.Get());
    return false;
}

std::error_code CreateNewFile(const fs::path& path, std::string_view bytes) {
    const FileDescriptor file(open(path.c_str(), kCreateNew, DEFFILEMODE));
    if (!file) {
        return LastError();
    }
    if (!WriteAll(file.Get(), bytes)) {
        // Taken before unlink, which can change errno.
        const std::error_code error = LastError();
        unlink(path.c_str());
        return error;
    }
    return {};
}

std::error_code RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return LastError();
    }
    // Some network and FUSE file systems cannot test and rename in one step.
    if (struct stat taken{}; lstat(to.c_str(), &taken) == 0) {
        return std::make_error_code(std::errc::file_exists);
    }
    return rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : LastError();
}

bool SyncToDisk(const fs::path& path) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return file && fsync(file.Get()) == 0;
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
    // Compares whole path elements, so /home/ab is not within /home/a. The folder must have no
    // trailing slash, since that adds an empty last element; an empty folder contains every path.
    return std::ranges::mismatch(folder, path).in1 == folder.end();
}

fs::path TemporarySibling(const fs::path& path) {
    // Not built on the file's own name, which may already be as long as a name can be.
    std::random_device random;
    return path.parent_path() / (".mivo-" + std::to_string(random()) + "-" + std::to_string(random()) + ".tmp");
}

} // namespace mivo::os
