/*
 * Translates the registers that the kernel or getcontext() saved into the layouts that the stack
 * walker and the core file need. One of two sets of the same functions is compiled, depending on
 * the processor, and any other processor stops the build. The functions work on a ThreadContext
 * and keep no state; UndoCall may also read the stack of the process.
 */
#include "platform/crash/registers.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>

#include "platform/crash/process_memory.h"

namespace mivo::crash {

ThreadContext MakeContext(const ucontext_t& state) noexcept {
    // The ids are those of the caller, so this has to run on the thread that `state` was taken
    // from.
    return {.processId = getpid(), .threadId = gettid(), .registers = state.uc_mcontext};
}

#if defined(__x86_64__)

namespace {

std::uint64_t Register(const ThreadContext& context, int index) noexcept {
    return static_cast<std::uint64_t>(context.registers.gregs[index]);
}

} // namespace

std::uintptr_t ProgramCounter(const ThreadContext& context) noexcept {
    return Register(context, REG_RIP);
}

std::uintptr_t StackPointer(const ThreadContext& context) noexcept {
    return Register(context, REG_RSP);
}

std::vector<std::uint64_t> DwarfRegisters(const ThreadContext& context) {
    std::vector<std::uint64_t> values;
    // The position in this list is the DWARF number, so the order must not change: RDX is 1, RSP
    // is 7 and RIP comes last as 16.
    for (const int index : {REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8, REG_R9,
                            REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP}) {
        values.push_back(Register(context, index));
    }
    return values;
}

user_regs_struct CoreRegisters(const ThreadContext& context) {
    using Core = user_regs_struct;
    // The two layouts order their registers differently, so each is copied by name. Fields that
    // are not listed, such as the segment registers, stay 0.
    static constexpr std::pair<decltype(&Core::rax), int> kPlaces[] = {
        {&Core::rax, REG_RAX}, {&Core::rbx, REG_RBX},    {&Core::rcx, REG_RCX}, {&Core::rdx, REG_RDX},
        {&Core::rsi, REG_RSI}, {&Core::rdi, REG_RDI},    {&Core::rbp, REG_RBP}, {&Core::rsp, REG_RSP},
        {&Core::r8, REG_R8},   {&Core::r9, REG_R9},      {&Core::r10, REG_R10}, {&Core::r11, REG_R11},
        {&Core::r12, REG_R12}, {&Core::r13, REG_R13},    {&Core::r14, REG_R14}, {&Core::r15, REG_R15},
        {&Core::rip, REG_RIP}, {&Core::eflags, REG_EFL},
    };
    Core core{};
    for (const auto& [member, index] : kPlaces) {
        core.*member = Register(context, index);
    }
    return core;
}

std::uint16_t ElfMachine() {
    return EM_X86_64;
}

ThreadContext UndoCall(ThreadContext context, const ProcessMemory& memory) {
    // A call pushes its return address, so the top of the stack tells where it came from. If RSP
    // is 0x7000 and the word there is 0x401235, RIP becomes 0x401234, which lies inside the call
    // instruction, and RSP becomes 0x7008. If the word can't be read, the context is returned
    // unchanged.
    if (const auto returnAddress = memory.ReadWord(StackPointer(context))) {
        context.registers.gregs[REG_RIP] = static_cast<greg_t>(*returnAddress - 1);
        context.registers.gregs[REG_RSP] += sizeof(greg_t);
    }
    return context;
}

#elif defined(__aarch64__)

std::uintptr_t ProgramCounter(const ThreadContext& context) noexcept {
    return context.registers.pc;
}

std::uintptr_t StackPointer(const ThreadContext& context) noexcept {
    return context.registers.sp;
}

std::vector<std::uint64_t> DwarfRegisters(const ThreadContext& context) {
    // Registers 0 to 30 keep their positions and the stack pointer becomes number 31. The program
    // counter is not among them, so the walker passes it separately.
    std::vector<std::uint64_t> values(std::begin(context.registers.regs), std::end(context.registers.regs));
    values.push_back(context.registers.sp);
    return values;
}

user_regs_struct CoreRegisters(const ThreadContext& context) {
    user_regs_struct core{};
    std::ranges::copy(context.registers.regs, core.regs);
    core.sp = context.registers.sp;
    core.pc = context.registers.pc;
    core.pstate = context.registers.pstate;
    return core;
}

std::uint16_t ElfMachine() {
    return EM_AARCH64;
}

ThreadContext UndoCall(ThreadContext context, const ProcessMemory&) {
    constexpr int kLinkRegister = 30;
    // A call leaves its return address in this register and not on the stack, so the stack pointer
    // stays as it is. Subtracting 1 moves the address back into the call instruction.
    context.registers.pc = context.registers.regs[kLinkRegister] - 1;
    return context;
}

#else
#error "The crash layer does not know this processor's registers"
#endif

} // namespace mivo::crash
