#pragma once

#include <mutex>
#include <string>

#include "platform/os/file_descriptor.h"

namespace mivo {

/// Appends lines to a UTF-16LE text file and remembers the last one. Any thread may use it. A line that cannot be
/// written is still remembered.
class CLogger {
public:
    /// Creates the file when it is missing. Without `keepOpen` it is opened anew for each line.
    void SetFile(const std::wstring& path, bool keepOpen);
    void AppendLine(const std::wstring& line);
    std::wstring GetLastLine() const;
    std::wstring GetFile() const;
    /// The next line opens the file again.
    void Close();

private:
    // Called with the lock held.
    bool Open();
    void WriteLine(const std::wstring& line);

    mutable std::mutex mutex_;
    bool keepOpen_ = true;
    os::FileDescriptor file_;
    std::wstring path_;
    std::wstring lastLine_;
};

} // namespace mivo
