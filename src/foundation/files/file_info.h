#pragma once

#include <cstdint>
#include <string>

#include "foundation/system/date_time.h"

namespace mivo {

enum class FileTime { Creation = 0, LastAccess = 1, LastWrite = 2 };

/// A snapshot of one file's size and local times, all zero when the file does not exist.
class CFileInfo {
public:
    explicit CFileInfo(std::wstring path);

    bool Load(std::wstring path);

    std::wstring GetPath() const { return path_; }
    /// Without a trailing slash, unless it is the root.
    std::wstring GetFolder() const;
    std::wstring GetTitle() const;
    /// Without the point.
    std::wstring GetExtension() const;

    std::uint64_t GetSize() const { return size_; }
    /// "1.5KB".
    std::wstring GetSizeText() const;

    DateTime GetTime(FileTime which) const;
    /// The chosen fields joined by the separator: "2024-03-05", "14:07".
    std::wstring GetTimeText(FileTime which, const std::wstring& separator, bool year, bool month, bool day, bool hour,
                             bool minute, bool second) const;

    /// Always empty: files on Linux carry no version block.
    std::wstring GetVersionText() const { return {}; }

private:
    DateTime created_;
    DateTime accessed_;
    DateTime written_;
    std::uint64_t size_ = 0;
    std::wstring path_;
};

} // namespace mivo
