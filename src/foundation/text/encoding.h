#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mivo {

/// The two are inverses for any bytes, so a file name that is not valid UTF-8 survives the trip through wide text.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

/// Use these in place of the conversions of std::filesystem::path, which depend on the locale and can throw.
std::filesystem::path ToPath(std::wstring_view path);
std::wstring FromPath(const std::filesystem::path& path);

} // namespace mivo
