/*
 * Gathers log text in memory and appends it to a file as UTF-16LE, in two layers. The lower layer
 * collects formatted messages and hex dumps until a flush opens, writes and closes the file in one
 * go. The upper layer puts a date and one message into the lower one and flushes at once. It holds
 * its own mutex meanwhile, so that lock comes first and the file lock second.
 */
#include "foundation/data/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "foundation/text/time_text.h"
#include "platform/os/file_descriptor.h"
#include "platform/os/file_io.h"

namespace mivo {
namespace {

os::FileDescriptor OpenLog(const std::wstring& path, int mode) {
    return os::FileDescriptor(open(ToPath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, DEFFILEMODE));
}

} // namespace

bool CLogFile::Reset() {
    Clear();
    return true;
}

void CLogFile::Clear() {
    text_.clear();
    tempText_.clear();
}

bool CLogFile::SetTempText(const std::optional<std::wstring>& message, const wchar_t* operation) {
    tempText_ = message ? *message : FormatWString(L"Err:_vsctprintf,%s", operation);
    return message.has_value();
}

// Pads to at least two digits but never cuts: items 0x0a and 0x1234 with separator " " and a line
// end give "0a 1234" and a newline.
bool CLogFile::addHex(const std::uint16_t* items, std::size_t count, bool lineEnd, const wchar_t* separator) {
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        text_ += FormatWString(L"%.2x%s", items[i], !last ? separator : lineEnd ? L"\n" : L"");
    }
    return count > 0;
}

bool CLogFile::Flush(const std::wstring& path) {
    // The text is taken out before the write starts, so a failed write is not repeated by the next
    // flush.
    return WriteToFile(path, std::exchange(text_, {}));
}

bool CLogFile::WriteToFile(const std::wstring& path, const std::wstring& text) {
    const std::lock_guard lock(fileMutex_);
    if (path.empty()) {
        setErrText(L"文件名称不能为空!");
    } else if (os::FileDescriptor file = OpenLog(path, O_APPEND); !file) {
        setErrText(L"错误，日志文件不能被打开");
    } else if (!os::WriteAll(file.Get(), WideToUtf16Le(text))) {
        // The descriptor declared in the condition above lives on through the remaining branches
        // and closes itself on this path.
        setErrText(L"错误，日志文件(%s)写入失败", path);
    } else if (!file.Close()) {
        setErrText(L"错误，不能关闭日志文件(%s)", path);
    } else {
        return true;
    }
    return false;
}

bool CLogFileEx::SetFile(const std::wstring& folder, const std::wstring& name) {
    const std::lock_guard lock(mutex_);
    // Cleared first, so that a failure leaves no old path behind and the return value can be read
    // from the path.
    path_.clear();
    if (name.empty()) {
        setErrText(L"Error:日志文件名称不能为空!");
    } else if (!folder.empty() && !CreateDirectories(folder)) {
        setErrText(L"Error:创建日志文件夹失败!%s", folder);
    } else {
        // Joining with an empty name adds the slash: "/var/log" becomes "/var/log/", while an
        // empty folder stays empty.
        path_ = FromPath(ToPath(folder) / "") + name;
    }
    return !path_.empty();
}

void CLogFileEx::SetEnabled(bool enabled) {
    const std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool CLogFileEx::WriteMessage(const std::optional<std::wstring>& message) {
    const std::lock_guard lock(mutex_);
    if (!message) {
        setErrText(L"Err:_vsctprintf,CLogFileEx::Write");
        return false;
    }
    if (!enabled_ || message->empty()) {
        return true;
    }
    const bool written = log_.addInfo(L"[Date %s]\n%s\n", GetDateTimeText(), *message) && log_.Flush(path_);
    if (!written) {
        setErrText(log_.getErrText());
    }
    return written;
}

int CLogFileEx::ClearLogFile() {
    const std::lock_guard lock(mutex_);
    // Opening also creates a missing file, so success always leaves one of length 0.
    return OpenLog(path_, O_TRUNC) ? 0 : errno;
}

bool CLogFileEx::DeleteLogFile() {
    const std::lock_guard lock(mutex_);
    // The path is kept, so the next message creates the file again. A file that is already gone
    // counts as a failure.
    return path_.empty() || unlink(ToPath(path_).c_str()) == 0;
}

} // namespace mivo
