#pragma once

#include <string_view>

namespace mivo::bench {

enum class Target { AtMost, AtLeast };

/// Prints one row of the table of `make bench`: a figure beside its target, and whether it meets it.
void Report(std::string_view figure, double measured, Target kind, double target, std::string_view unit);

} // namespace mivo::bench
