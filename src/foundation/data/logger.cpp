/*
 * Appends lines to a UTF-16LE file that is opened on demand, gets a byte-order mark while empty,
 * and is brought back to an even length before each write. The public methods take the mutex, and
 * the private ones rely on it being held.
 */
#include "foundation/data/logger.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/text/encoding.h"
#include "foundation/text/strings.h"
#include "platform/os/file_io.h"

namespace mivo {

void CLogger::SetFile(const std::wstring& path, bool keepOpen) {
    const std::lock_guard lock(mutex_);
    path_ = path;
    keepOpen_ = keepOpen;
    file_.Close();
    // Opening right away creates the file and its mark before the first line arrives.
    if (Open() && !keepOpen_) {
        file_.Close();
    }
}

void CLogger::AppendLine(const std::wstring& line) {
    const std::lock_guard lock(mutex_);
    lastLine_ = line;
    WriteLine(line);
}

std::wstring CLogger::GetLastLine() const {
    const std::lock_guard lock(mutex_);
    return lastLine_;
}

std::wstring CLogger::GetFile() const {
    const std::lock_guard lock(mutex_);
    return path_;
}

void CLogger::Close() {
    const std::lock_guard lock(mutex_);
    file_.Close();
}

bool CLogger::Open() {
    if (!file_) {
        file_ = os::FileDescriptor(open(ToPath(path_).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, DEFFILEMODE));
    }
    const off_t size = file_ ? lseek(file_.Get(), 0, SEEK_END) : -1;
    // At size 1 only half of the mark is there, so its second byte follows; at size 7 a zero byte
    // makes it 8.
    if (size > 0 && size % 2 != 0) {
        // A full disk has cut a character in half. Left so, it would garble every later line.
        return os::WriteAll(file_.Get(), size == 1 ? kUtf16LeMark.substr(1) : std::string_view("\0", 1));
    }
    return size > 0 || (size == 0 && os::WriteAll(file_.Get(), kUtf16LeMark));
}

void CLogger::WriteLine(const std::wstring& line) {
    std::wstring entry = L'\n' + line + L'\n';
    const bool written = Open() && os::WriteAll(file_.Get(), WideToUtf16Le(ReplaceAll(entry, L"\n", L"\r\n")));
    // After a failure the descriptor goes even with keepOpen_, so the next line starts from a
    // fresh open.
    if (!written || !keepOpen_) {
        file_.Close();
    }
}

} // namespace mivo
