#pragma once

#include "platform/messages/messages.h"
#include "support/wait.h"

namespace mivo::test {

/// WaitUntil for the UI thread: delivers window messages meanwhile.
template <class Condition>
[[nodiscard]] bool PumpUntil(Condition holds) {
    return WaitUntil([&] {
        DispatchMessages();
        return holds();
    });
}

} // namespace mivo::test
