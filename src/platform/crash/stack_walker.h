#pragma once

#include <memory>
#include <vector>

#include "platform/crash/crash_info.h"
#include "platform/crash/process_memory.h"
#include "platform/crash/stack_frame.h"

struct Dwfl;

namespace mivo::crash {

/// Unwinds the threads of this or another process and names their frames, through libdw. It knows the modules that
/// were loaded when it was made, reads their symbols on first use, and never asks a symbol server. One thread at a
/// time.
class StackWalker {
public:
    explicit StackWalker(pid_t processId);
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    /// False when the process can't be examined; every walk is then empty.
    bool IsOpen() const { return session_ != nullptr; }

    /// Reads the symbols of the module that holds the address now. False when it has none.
    bool LoadSymbols(std::uintptr_t address);

    /// Innermost frame first.
    std::vector<StackFrame> Walk(const ThreadContext& context);

private:
    struct Callbacks;
    struct SessionDeleter {
        void operator()(Dwfl* session) const noexcept;
    };

    StackFrame Describe(std::uintptr_t address, bool isReturnAddress);

    ProcessMemory memory_;
    std::unique_ptr<Dwfl, SessionDeleter> session_;
    ThreadContext context_;          ///< Of the walk in progress.
    std::vector<StackFrame> frames_; ///< Of the walk in progress.
};

} // namespace mivo::crash
