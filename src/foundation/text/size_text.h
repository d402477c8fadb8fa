#pragma once

#include <cstdint>
#include <string>

namespace mivo {

/// "1.50KB"; the largest unit is GB.
std::wstring FormatByteSize(std::uint64_t bytes);
/// "1.50 KB"; the largest unit is GB.
std::wstring FormatSize(std::uint64_t bytes);
/// "1.5KB", "976.563KB": up to six significant digits; the largest unit is TB.
std::wstring FormatCompactSize(std::uint64_t bytes);

} // namespace mivo
