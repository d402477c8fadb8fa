#pragma once

#include <sys/types.h>
#include <ucontext.h>

#include <cstdint>

namespace mivo::crash {

/// The registers of one thread at one moment. The thread must not return from the function it was in while the
/// context is used, because its stack is read from the live process.
struct ThreadContext {
    pid_t processId = 0;
    pid_t threadId = 0;
    mcontext_t registers{};
};

/// What went wrong.
struct ExceptionRecord {
    std::uint32_t code = 0;           ///< The signal number.
    std::uint32_t flags = 0;          ///< The signal's `si_code`.
    std::uintptr_t address = 0;       ///< The instruction that was running.
    std::uint32_t parameterCount = 0; ///< 1 when `faultAddress` is known, else 0.
    std::uintptr_t faultAddress = 0;  ///< The memory that could not be accessed.
};

struct CrashInfo {
    ExceptionRecord record;
    ThreadContext context;
};

} // namespace mivo::crash
