/*
 * Answers questions about files and folders, creates folder trees and empties or removes them,
 * without throwing filesystem errors. The questions follow symbolic links, while deleting treats a
 * link as an entry of its own and leaves its target alone. All deleting of contents runs through
 * one recursive helper, which refuses the root.
 */
#include "foundation/files/folders.h"

#include <cerrno>
#include <filesystem>

#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"
#include "platform/os/file_status.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

// What happens to subfolders: left untouched, kept but cleared of files at every depth, or deleted
// with their contents.
enum class Subfolders { Skip, Empty, Remove };

fs::file_status StatusOf(const std::wstring& path) {
    std::error_code error;
    return fs::status(ToPath(path), error);
}

// A path that is already gone is no error and counts as removed.
bool Remove(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    return !error;
}

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool DeleteEntries(const fs::path& folder, Subfolders subfolders) {
    std::error_code error;
    if (fs::equivalent(folder, "/", error)) {
        return false;
    }
    bool allGone = true;
    for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        if (!IsRealFolder(*entry)) {
            // Without short-circuiting, one entry that can't be deleted does not stop the others
            // from being tried.
            allGone &= Remove(*entry);
        } else if (subfolders != Subfolders::Skip) {
            // In Empty mode, "sub/b.txt" loses the file and keeps "sub". In Remove mode, "sub"
            // goes only if emptying it succeeded.
            allGone &= DeleteEntries(*entry, subfolders) && (subfolders == Subfolders::Empty || Remove(*entry));
        }
    }
    // A folder that can't be opened or read further ends the loop early, and only the error code
    // shows it.
    return allGone && !error;
}

} // namespace

bool FileExists(const std::wstring& path) {
    return fs::exists(StatusOf(path));
}

bool IsDirectory(const std::wstring& path) {
    return fs::is_directory(StatusOf(path));
}

bool IsPlainFile(const std::wstring& path) {
    return fs::is_regular_file(StatusOf(path));
}

bool IsReadOnlyFile(const std::wstring& path) {
    const fs::file_status status = StatusOf(path);
    // Looks at the owner's write bit alone: mode 0444 is read-only, 0644 is not. It does not tell
    // whether this process may write.
    return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool CanOpenExclusive(const std::wstring& path) {
    return os::CanOpenAlone(ToPath(path), os::FileAccess::ReadWrite);
}

bool CanOpenExclusiveForRead(const std::wstring& path) {
    return os::CanOpenAlone(ToPath(path), os::FileAccess::Read);
}

bool CreateDirectories(const std::wstring& path) {
    std::error_code error;
    fs::create_directories(ToPath(path), error);
    // Looks at the outcome, so a folder that was there before is a success and a file in its place
    // is a failure.
    return IsDirectory(path);
}

int MakeDirs(const wchar_t* path) {
    // Null gives EINVAL and other failures give -1, so callers should compare with 0.
    return path ? MakeDirs(std::wstring(path)) : EINVAL;
}

int MakeDirs(const std::wstring& path) {
    return CreateDirectories(path) ? 0 : -1;
}

int MakeDirsA(const std::string& path) {
    return MakeDirs(AnsiToWide(path));
}

int CreateDirectoryTree(const std::wstring& path) {
    return MakeDirs(path);
}

int CreateFolderOfFile(const std::wstring& path) {
    PathParts parts;
    return SplitPath(path, parts) ? MakeDirs(parts.wholeFolder) : -1;
}

bool EmptyDirectory(const std::wstring& path, bool removeSubfolders) {
    // With a trailing slash, a link would pass for the folder that it points at.
    const fs::path folder = ToPath(NormalizedPathForCompare(path));
    return IsRealFolder(folder) && DeleteEntries(folder, removeSubfolders ? Subfolders::Remove : Subfolders::Empty);
}

bool RemoveDirectoryTree(const std::wstring& path, bool removeSubfolders) {
    // Only an empty folder can be removed. Without removeSubfolders, one that has subfolders
    // therefore loses its files, stays in place and gives false.
    return EmptyDirectory(path, removeSubfolders) && Remove(ToPath(path));
}

bool DeleteFilesInFolder(const std::wstring& folder) {
    return DeleteEntries(ToPath(folder), Subfolders::Skip);
}

bool IsFolderWritable(const std::wstring& folder) {
    // The empty name at the end puts the probe inside the folder instead of beside it.
    const fs::path probe = os::TemporarySibling(ToPath(folder) / "");
    // Creating a real file also finds what permission bits don't show, such as a read-only mount.
    // A probe that can't be removed again counts as not writable.
    return IsDirectory(folder) && !os::CreateNewFile(probe) && Remove(probe);
}

} // namespace mivo
