#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Raw data built into the program, found by type and number. Any thread may call these.
namespace mivo::os {

/// The bytes are not copied: they must stay valid for the rest of the process.
void RegisterResource(const std::wstring& type, std::uint16_t id, std::string_view bytes);

std::optional<std::string_view> FindResource(const std::wstring& type, std::uint16_t id);

} // namespace mivo::os
