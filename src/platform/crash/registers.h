#pragma once

#include <sys/user.h>

#include <cstdint>
#include <vector>

#include "platform/crash/crash_info.h"

// All that the crash layer knows about processors: x86-64 and AArch64.
namespace mivo::crash {

class ProcessMemory;

/// The context of the calling thread with the given registers. Safe in a signal handler.
ThreadContext MakeContext(const ucontext_t& state) noexcept;

std::uintptr_t ProgramCounter(const ThreadContext& context) noexcept;
std::uintptr_t StackPointer(const ThreadContext& context) noexcept;

/// The general registers in the order of their DWARF numbers.
std::vector<std::uint64_t> DwarfRegisters(const ThreadContext& context);

/// The general registers as a core file holds them.
user_regs_struct CoreRegisters(const ThreadContext& context);

/// The ELF machine number of this processor.
std::uint16_t ElfMachine();

/// The context of the call that has just jumped to the program counter, for a call through a wild pointer.
ThreadContext UndoCall(ThreadContext context, const ProcessMemory& memory);

} // namespace mivo::crash
