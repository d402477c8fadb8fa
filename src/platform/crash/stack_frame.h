#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mivo::crash {

/// A place in the code. Texts are empty and numbers 0 where the module has no symbols.
struct StackFrame {
    std::uintptr_t address = 0;
    std::string module;   ///< File name without its folder.
    std::string function; ///< Qualified name without the parameter list.
    std::uintptr_t functionOffset = 0;
    std::string file;
    int line = 0;
    std::uintptr_t lineOffset = 0;
};

inline constexpr char kDefaultFrameFormat[] = "%f(%l) : %m at %s\n";

/// Expands %f (file), %l (line), %ld (bytes into the line), %m (module), %s (function), %sd (bytes into the function)
/// and %%. Everything else is copied.
std::string FormatFrame(const StackFrame& frame, std::string_view format);

} // namespace mivo::crash
