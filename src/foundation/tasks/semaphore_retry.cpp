#include "foundation/tasks/semaphore_retry.h"

#include <thread>

namespace mivo {

bool ReleaseSemaphoreRetry(os::Semaphore* semaphore, int count, int* previousCount) {
    constexpr std::chrono::milliseconds kRetryInterval{20};
    if (!semaphore || count <= 0 || count > semaphore->Maximum()) {
        return false;
    }
    std::optional<int> previous;
    while (!(previous = semaphore->TryRelease(count))) {
        std::this_thread::sleep_for(kRetryInterval);
    }
    if (previousCount) {
        *previousCount = *previous;
    }
    return true;
}

} // namespace mivo
