#pragma once

#include <string_view>

#include "support/paired_runs.h"

namespace mivo::bench {

enum class Target { AtMost, AtLeast };

/// Prints one row of the table of `make bench`: a figure beside its target, and whether it meets it.
void Report(std::string_view figure, double measured, Target kind, double target, std::string_view unit);

/// The same for a figure of several runs: their median against the target, and after it the least and the most.
void Report(std::string_view figure, const Spread& runs, Target kind, double target, std::string_view unit);

} // namespace mivo::bench
