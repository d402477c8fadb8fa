/*
 * Moves, copies and deletes files and folder trees. Each transfer is first resolved to absolute
 * paths and checked. A move tries a plain rename and falls back to copying only across file
 * systems. Copies are built under a temporary name and renamed into place. The helpers may throw
 * filesystem errors, which the public functions turn into false.
 */
#include "foundation/files/file_operations.h"

#include <filesystem>
#include <optional>

#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

struct Transfer {
    fs::path from;
    fs::path to;
};

/// A copy under a temporary name, removed again unless it has been renamed.
class StagedCopy {
public:
    // The closing rename works only within one file system, so the temporary name has to lie
    // beside the target.
    explicit StagedCopy(const fs::path& target) : path_(os::TemporarySibling(target)) {}
    ~StagedCopy() {
        // Taking an error code keeps the destructor from throwing while another exception may be
        // under way.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Two owners of one temporary path would each delete it.
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

/// Works out the target and creates its folder. Nothing when the transfer makes no sense.
std::optional<Transfer> Prepare(const std::wstring& from, const std::wstring& to) {
    Transfer transfer{fs::absolute(ToPath(NormalizedPathForCompare(from))), fs::absolute(ToPath(to))};
    // A target that ends in a slash counts as a folder even before it exists: "/a/song.wav" to
    // "/b/" becomes "/b/song.wav".
    if (fs::is_directory(transfer.to) || !transfer.to.has_filename()) {
        transfer.to /= transfer.from.filename();
    }
    const fs::file_status source = fs::symlink_status(transfer.from);
    const fs::path folder = fs::weakly_canonical(transfer.to.parent_path());
    // Refuses to put a folder inside itself, such as "/a" into "/a/b", where the copy would run
    // into its own output. Links are resolved first, so a detour through one is noticed too.
    if (!fs::exists(source) || (fs::is_directory(source) && os::IsWithin(folder, fs::canonical(transfer.from)))) {
        return std::nullopt;
    }
    // Comes after the checks, so a refused transfer leaves no new folders behind.
    fs::create_directories(folder);
    return transfer;
}

std::error_code RenameToFreeName(const fs::path& from, const fs::path& to, bool renameOnCollision) {
    // Trying the rename, instead of first asking whether the name is free, leaves no gap in which
    // another process could take it.
    std::error_code error = os::RenameNoReplace(from, to);
    for (int number = 2; renameOnCollision && error == std::errc::file_exists; ++number) {
        // Built from the wanted name each time, so the numbers don't pile up: "a (2).txt" is
        // followed by "a (3).txt".
        const std::string name = to.stem().string() + " (" + std::to_string(number) + ")" + to.extension().string();
        error = os::RenameNoReplace(from, to.parent_path() / name);
    }
    return error;
}

/// Copies to a new name, keeping modification times, and waits until the copy is on disk.
void CopyDurably(const fs::path& from, const fs::path& to) {
    const fs::file_status source = fs::symlink_status(from);
    if (fs::is_symlink(source)) {
        fs::copy_symlink(from, to);
        // Leaves before the time is set, since that call would follow the link and change its
        // target.
        return;
    }
    if (fs::is_directory(source)) {
        fs::create_directory(to, from);
        for (const fs::path& entry : fs::directory_iterator(from)) {
            CopyDurably(entry, to / entry.filename());
        }
    } else {
        fs::copy_file(from, to);
    }
    std::error_code ignored;
    // Set after the entries are copied, because adding them changes the folder's own time.
    fs::last_write_time(to, fs::last_write_time(from), ignored);
    // Only a regular file that can't be flushed is an error; for a folder the failure is ignored.
    if (!os::SyncToDisk(to) && fs::is_regular_file(source)) {
        throw fs::filesystem_error("cannot flush", to, std::make_error_code(std::errc::io_error));
    }
}

bool CopyToFreeName(const Transfer& transfer, bool renameOnCollision) {
    const StagedCopy copy(transfer.to);
    CopyDurably(transfer.from, copy.Path());
    if (RenameToFreeName(copy.Path(), transfer.to, renameOnCollision)) {
        return false;
    }
    // Flushes the folder that holds the new name, as MovePath may delete the source next.
    os::SyncToDisk(transfer.to.parent_path());
    return true;
}

// Merges only where both sides are folders; anything else is replaced by a rename. A file can't
// replace a folder or the reverse: the rename throws, and what was merged before stays.
void CopyOver(const fs::path& from, const fs::path& to) {
    if (fs::is_directory(fs::symlink_status(from)) && fs::is_directory(to)) {
        for (const fs::path& entry : fs::directory_iterator(from)) {
            CopyOver(entry, to / entry.filename());
        }
        return;
    }
    const StagedCopy copy(to);
    CopyDurably(from, copy.Path());
    fs::rename(copy.Path(), to);
}

} // namespace

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) try {
    const std::optional<Transfer> transfer = Prepare(from, to);
    if (!transfer) {
        return false;
    }
    const std::error_code error = RenameToFreeName(transfer->from, transfer->to, renameOnCollision);
    // Only the error for crossing file systems leads on to copying; success and all other errors
    // end here.
    if (error != std::errc::cross_device_link) {
        return !error;
    }
    // The source goes only after the copy succeeded. If removing it throws, the result is false
    // although the copy is in place.
    return CopyToFreeName(*transfer, renameOnCollision) && fs::remove_all(transfer->from) > 0;
} catch (const fs::filesystem_error&) {
    return false;
}

bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) try {
    const std::optional<Transfer> transfer = Prepare(from, to);
    if (!transfer) {
        return false;
    }
    if (renameOnCollision) {
        return CopyToFreeName(*transfer, true);
    }
    // Refuses to copy a file onto itself. A missing target only sets the error code and lets the
    // copy go on.
    if (std::error_code missing; fs::equivalent(transfer->from, transfer->to, missing)) {
        return false;
    }
    CopyOver(transfer->from, transfer->to);
    return true;
} catch (const fs::filesystem_error&) {
    return false;
}

bool DeletePath(const std::wstring& path) try {
    const fs::path target = ToPath(NormalizedPathForCompare(path));
    // The folder test comes first because equivalent throws for a missing path. A link to the root
    // is no folder here, so the link itself can be deleted.
    const bool isRoot = fs::is_directory(fs::symlink_status(target)) && fs::equivalent(target, "/");
    return !isRoot && fs::remove_all(target) > 0;
} catch (const fs::filesystem_error&) {
    return false;
}

} // namespace mivo
