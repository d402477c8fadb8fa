#pragma once

#include "platform/os/semaphore.h"

namespace mivo {

/// Releases, waiting while the semaphore is too full. False for no semaphore and for a count that can never fit.
bool ReleaseSemaphoreRetry(os::Semaphore* semaphore, int count, int* previousCount = nullptr);

} // namespace mivo
