/*
 * Keeps a stack of steps, made on first use, and takes each one off before it runs, so that a step
 * may itself add others.
 */
#include "support/program_end.h"

#include <vector>

namespace mivo::test {
namespace {

std::vector<std::function<void()>>& Steps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

} // namespace

void AtProgramEnd(std::function<void()> step) {
    Steps().push_back(std::move(step));
}

void RunProgramEndSteps() {
    while (!Steps().empty()) {
        const std::function<void()> step = std::move(Steps().back());
        Steps().pop_back();
        step();
    }
}

} // namespace mivo::test
