#pragma once

#include <functional>

namespace mivo::test {

/// Runs `step` once the test program has run its last test, however often it repeats them, and before its private
/// home goes. Later steps run first. Call it from the main thread.
void AtProgramEnd(std::function<void()> step);

/// Called by main.
void RunProgramEndSteps();

} // namespace mivo::test
