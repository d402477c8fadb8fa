/*
 * Lets debug text through to standard error only if MIVO_DEBUG was exactly "1" at the first query;
 * the static keeps that answer, so later changes to the variable go unnoticed.
 */
#include "platform/os/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mivo::os {

bool IsDebugOutputEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("MIVO_DEBUG");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return enabled;
}

void DebugOutput(std::string_view text) {
    if (IsDebugOutputEnabled() && !text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

void DebugLine(std::string_view text) {
    if (IsDebugOutputEnabled()) {
        DebugOutput(std::string(text) + '\n');
    }
}

} // namespace mivo::os
