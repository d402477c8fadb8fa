#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mivo {

/// Every byte of the file. The output is empty on failure.
bool ReadFileBytes(const std::wstring& path, std::string& bytes);

/// The file's text, decoded by DecodeText. The output is empty on failure.
bool ReadTextFile(const std::wstring& path, std::wstring& text);

/// Copies the file's text, without a terminator. False when the file or its text is too large for the buffer.
bool ReadTextFileToBuffer(const std::wstring& path, wchar_t* buffer, std::uint64_t bufferBytes);

/// Creates or replaces the file in one step. False, with nothing written, for null data or a size of 0.
bool WriteWholeFile(const std::wstring& path, const void* data, std::size_t size);

/// Writes a resource (see os::RegisterResource) to a file in one step. A missing one leaves the target alone.
bool SaveResourceToFile(std::uint16_t id, const std::wstring& type, const std::wstring& path);

/// -1 when the path names no regular file.
std::int64_t GetFileSize64(const std::wstring& path);
/// -1 also for a null path and for a file that may not be read.
std::int64_t GetFileLength(const wchar_t* path);

inline constexpr std::uint64_t kUnknownFileSize = ~std::uint64_t{0};
/// kUnknownFileSize when the path names no regular file.
std::uint64_t GetFileSizeOf(const std::wstring& path);

} // namespace mivo
