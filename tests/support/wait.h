#pragma once

#include <chrono>
#include <thread>

namespace mivo::test {

/// Long enough for a machine that runs many tests at once. Only a failing test waits this long.
inline constexpr std::chrono::seconds kPatience{30};

/// Asks until the condition holds; false when it still doesn't after `timeout`.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition holds, std::chrono::milliseconds timeout = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace mivo::test
