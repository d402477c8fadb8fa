#pragma once

#include <string_view>

namespace mivo::os {

/// How sound devices that the system's monotonic clock paces name their clock. Capture times are measured on that
/// clock, so their sound keeps its nominal rate by definition.
inline constexpr std::string_view kSystemTimerClock = "system timer";

} // namespace mivo::os
