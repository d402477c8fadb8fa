/*
 * Reads and writes whole files and asks for their sizes, reporting failure by return value. The
 * text readers build on the byte reader, and the signed size functions on the unsigned one.
 */
#include "foundation/files/file_contents.h"

#include <unistd.h>

#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"
#include "platform/os/resources.h"

namespace mivo {

bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
    std::optional<std::string> content = os::ReadFile(ToPath(path));
    const bool read = content.has_value();
    bytes = std::move(content).value_or("");
    // An empty file and a failed read both leave the bytes empty; only this result tells them
    // apart.
    return read;
}

bool ReadTextFile(const std::wstring& path, std::wstring& text) {
    std::string bytes;
    const bool read = ReadFileBytes(path, bytes);
    text = DecodeText(bytes);
    return read;
}

bool ReadTextFileToBuffer(const std::wstring& path, wchar_t* buffer, std::uint64_t bufferBytes) {
    std::wstring text;
    // The size on disk is checked first, so a huge file is never loaded; an unknown size is the
    // largest value and fails too. The decoded text is checked again because a wchar_t takes 4
    // bytes on Linux: 60 ASCII bytes fit a buffer of 100 bytes, but their 60 characters need 240.
    if (!buffer || GetFileSizeOf(path) >= bufferBytes || !ReadTextFile(path, text) ||
        text.size() > bufferBytes / sizeof(wchar_t)) {
        return false;
    }
    text.copy(buffer, text.size());
    return true;
}

bool WriteWholeFile(const std::wstring& path, const void* data, std::size_t size) {
    return data && size > 0 && os::ReplaceFile(ToPath(path), {static_cast<const char*>(data), size});
}

bool SaveResourceToFile(std::uint16_t id, const std::wstring& type, const std::wstring& path) {
    const std::optional<std::string_view> bytes = os::FindResource(type, id);
    return bytes && os::ReplaceFile(ToPath(path), *bytes);
}

std::int64_t GetFileSize64(const std::wstring& path) {
    // The cast turns kUnknownFileSize, with all its bits set, into -1.
    return static_cast<std::int64_t>(GetFileSizeOf(path));
}

std::int64_t GetFileLength(const wchar_t* path) {
    return path && access(ToPath(path).c_str(), R_OK) == 0 ? GetFileSize64(path) : -1;
}

std::uint64_t GetFileSizeOf(const std::wstring& path) {
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(ToPath(path), error);
    return error ? kUnknownFileSize : size;
}

} // namespace mivo
