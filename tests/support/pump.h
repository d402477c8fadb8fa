#pragma once

#include <poll.h>

#include <chrono>

#include "platform/messages/messages.h"
#include "support/wait.h"

namespace mivo::test {

/// Waits up to `timeout` for window messages or due timers, then delivers them.
inline void PumpMessages(std::chrono::milliseconds timeout) {
    pollfd queue{.fd = MessageQueueDescriptor(), .events = POLLIN};
    poll(&queue, 1, static_cast<int>(timeout.count()));
    DispatchMessages();
}

/// WaitUntil for the UI thread: delivers window messages meanwhile.
template <class Condition>
[[nodiscard]] bool PumpUntil(Condition holds) {
    return WaitUntil([&] {
        DispatchMessages();
        return holds();
    });
}

} // namespace mivo::test
