#pragma once

// Texts and paths at the border between the program and FFmpeg.

#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

/// What follows the last dot of a path's file name, in its own case; empty when there is no dot.
std::wstring GetFileExtension(const std::wstring& path);
std::string GetFileExtensionNarrow(const std::string& path);

// As FFmpeg's texts do, these end at the first zero character.
std::wstring MediaUtf8ToWide(const std::string& text);
/// Reads UTF-8, or else GBK, in which old tags are often written.
std::wstring MediaOemToWide(const std::string& text);
std::string MediaWideToUtf8(const std::wstring& text);
std::string MediaWideToOem(const std::wstring& text);

/// The size of a file in bytes; 0 when there is no such file.
std::int64_t MediaFileSize(const std::wstring& path);

/// Cuts a text at any of the separator characters, dropping as many characters there as `separators` has. Empty
/// pieces are kept. No separators give no pieces.
std::vector<std::wstring> SplitText(std::wstring text, const std::wstring& separators);

} // namespace mivo
