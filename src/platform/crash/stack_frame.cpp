/*
 * Turns one stack frame into text by scanning the format from left to right and replacing the
 * escapes it knows.
 */
#include "platform/crash/stack_frame.h"

#include <algorithm>

namespace mivo::crash {

std::string FormatFrame(const StackFrame& frame, std::string_view format) {
    // An escape stands before the shorter one that it begins with.
    const std::pair<std::string_view, std::string> escapes[] = {
        {"%%", "%"},
        {"%f", frame.file.empty() ? " " : frame.file},
        {"%ld", std::to_string(frame.lineOffset)},
        {"%l", std::to_string(frame.line)},
        {"%m", frame.module.empty() ? "?.?" : frame.module},
        {"%sd", std::to_string(frame.functionOffset)},
        {"%s", (frame.function.empty() ? "?" : frame.function) + "()"},
    };
    std::string text;
    while (!format.empty()) {
        // The first match wins and is consumed whole, so "%%l" gives a literal "%l" and not a
        // percent sign with a line number.
        const auto* escape = std::ranges::find_if(escapes, [&](const auto& e) { return format.starts_with(e.first); });
        if (escape == std::end(escapes)) {
            // An unknown escape isn't an error: "%q" is copied one character at a time.
            text += format.front();
            format.remove_prefix(1);
        } else {
            text += escape->second;
            format.remove_prefix(escape->first.size());
        }
    }
    return text;
}

} // namespace mivo::crash
