#pragma once

#include <string>

/// Moving, copying and deleting a file or a whole folder. A symbolic link is handled as the link, not as its target.
///
/// When `to` is an existing folder, the source goes into it under its own name; missing folders on the way to `to` are
/// created. With `renameOnCollision`, a name that is taken becomes "name (2).ext", "name (3).ext" and so on. A copy
/// appears under its name only when it is complete.
namespace mivo {

/// Never overwrites. Across file systems, the source is deleted once its copy is on disk.
bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);

/// Without `renameOnCollision`, replaces a file of the same name and merges into a folder of the same name.
bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);

/// Renames a file that can't be read to "<name>.damaged", so that a new one can take its place and nothing is lost.
inline bool KeepAside(const std::wstring& path) {
    return MovePath(path, path + L".damaged", /*renameOnCollision=*/true);
}

/// Deletes for good. False when there was nothing to delete, and for the root.
bool DeletePath(const std::wstring& path);

} // namespace mivo
