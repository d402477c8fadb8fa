#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mivo::os {

/// Every byte of a regular file (those of /proc and /sys too); nothing when it cannot be read to its end.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

/// Writes all the bytes, carrying on after short and interrupted writes.
[[nodiscard]] bool WriteAll(int descriptor, std::string_view bytes);

/// Creates or replaces a file so that a crash or a full disk leaves the old content or the new, never a mix. The bytes
/// are on disk when it returns. An existing file keeps its permissions, and a symbolic link keeps pointing at it; one
/// that is write-protected is left alone. A new file gets `newFileMode` less the umask.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, unsigned newFileMode = 0666);

/// The same for content that is ready in another file of the folder, which is renamed. `file` is no symbolic link.
/// On failure both files are still there.
[[nodiscard]] bool ReplaceWithSibling(const std::filesystem::path& file, const std::filesystem::path& sibling);

/// Writes `head` over the first bytes of a regular file, in place and with one write, and waits until they are on
/// disk. The file keeps its size, so that neither the time nor the room that this takes grows with it. When the write
/// fails or falls short, the bytes that were there are put back.
[[nodiscard]] bool OverwriteFileHead(const std::filesystem::path& path, std::string_view head);

/// Creates a file that must not exist yet, in one step with the test. The error is file_exists when the name is taken.
std::error_code CreateNewFile(const std::filesystem::path& path, std::string_view bytes = {});

/// Renames within one file system. The error is file_exists when the new name is taken.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

/// Waits until a file's content, or a folder's list of names, is on disk.
bool SyncToDisk(const std::filesystem::path& path);

/// Whether the path is the folder or lies below it. Only the names are compared.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

/// An unused hidden name in the folder of `path`, under which its next content can be put together.
std::filesystem::path TemporarySibling(const std::filesystem::path& path);

} // namespace mivo::os
