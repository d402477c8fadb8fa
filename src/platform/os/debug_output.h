#pragma once

#include <string_view>

namespace mivo::os {

/// True when the program was started with MIVO_DEBUG=1. Ask before building a costly text.
bool IsDebugOutputEnabled();

/// Writes the text as it stands to standard error, when the debug output is enabled. Any thread.
void DebugOutput(std::string_view text);

/// The same, followed by a line feed.
void DebugLine(std::string_view text);

} // namespace mivo::os
