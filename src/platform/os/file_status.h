#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace mivo::os {

struct FileStatus {
    /// The modification time on a file system that keeps no birth time.
    std::chrono::system_clock::time_point created;
    std::chrono::system_clock::time_point accessed;
    std::chrono::system_clock::time_point modified;
    /// In bytes; 0 for a folder.
    std::uint64_t size = 0;
};

/// Follows symbolic links.
std::optional<FileStatus> QueryFileStatus(const std::filesystem::path& path);

enum class FileAccess { Read, ReadWrite };

/// Whether a regular file opens with that access and nobody else is using it. Of other users' files, and on file
/// systems without leases, only a holder that has locked the file is seen.
bool CanOpenAlone(const std::filesystem::path& path, FileAccess access);

} // namespace mivo::os
