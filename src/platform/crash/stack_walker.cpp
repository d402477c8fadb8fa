/*
 * Walks the stack of a thread with libdwfl and describes each frame by module, function and source
 * line. The constructor opens a session and registers the callbacks, through which the library
 * asks for registers and stack words while Walk runs. OnFrame collects the results in `frames_`,
 * which Walk hands over at the end. The walker thus carries state during a walk, and one object
 * can't serve two walks at once.
 */
#include "platform/crash/stack_walker.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/crash/registers.h"

namespace mivo::crash {
namespace {

/// Ends the walk of a runaway recursion or of a stack that points into itself.
constexpr std::size_t kMaxFrames = 1024;

std::string WithoutParameters(const std::string& signature) {
    int depth = 0;
    // Goes back from the last ')' to the '(' that matches it, so nested parentheses are passed
    // over: "Foo::bar(int (*)(char)) const" becomes "Foo::bar", and "operator()()" keeps its first
    // pair. Without a ')' the loop doesn't run, and stepping below index 0 wraps to npos and ends
    // it.
    for (std::size_t i = signature.rfind(')'); i != std::string::npos; --i) {
        depth += (signature[i] == ')') - (signature[i] == '(');
        if (depth == 0) {
            return signature.substr(0, i);
        }
    }
    return signature;
}

std::string FunctionName(std::string_view symbol) {
    // Cuts off a symbol version, so "name@@VERSION" becomes "name".
    std::string name(symbol.substr(0, symbol.find('@')));
    // The demangler also accepts bare type codes and would turn a C function called "i" into
    // "int".
    if (!name.starts_with("_Z")) {
        return name;
    }
    // The demangler allocates its result with malloc, hence the deleter. It returns null for a
    // name it can't decode, which is then shown as it is.
    const std::unique_ptr<char, decltype(&std::free)> signature(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, nullptr), &std::free);
    return signature ? WithoutParameters(signature.get()) : name;
}

} // namespace

/// libdw's view of the walker: one thread, whose registers are `context_`.
struct StackWalker::Callbacks {
    static StackWalker& Self(void* walker) { return *static_cast<StackWalker*>(walker); }

    // Zero ends the list of threads. Walk asks for its thread by id, so no enumeration is needed.
    static pid_t NextThread(Dwfl*, void*, void**) { return 0; }

    static bool GetThread(Dwfl*, pid_t, void* walker, void** threadArgument) {
        *threadArgument = walker;
        return true;
    }

    static bool ReadWord(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void* walker) {
        const auto word = Self(walker).memory_.ReadWord(address);
        *result = word.value_or(0);
        // False tells the library that the word is unavailable, so a damaged stack pointer ends
        // the walk instead of feeding it zeros.
        return word.has_value();
    }

    static bool SetRegisters(Dwfl_Thread* thread, void* walker) {
        const ThreadContext& context = Self(walker).context_;
        const auto registers = DwarfRegisters(context);
        // Set separately because the AArch64 register list does not contain the program counter.
        dwfl_thread_state_register_pc(thread, ProgramCounter(context));
        return dwfl_thread_state_registers(thread, 0, static_cast<unsigned>(registers.size()), registers.data());
    }

    static int OnFrame(Dwfl_Frame* frame, void* walker) {
        StackWalker& self = Self(walker);
        Dwarf_Addr address = 0;
        bool interrupted = false;
        // An address outside the known modules can't be described or unwound further, so the walk
        // stops without adding it.
        if (!dwfl_frame_pc(frame, &address, &interrupted) || !dwfl_addrmodule(self.session_.get(), address)) {
            return DWARF_CB_ABORT;
        }
        // `interrupted` is true for the innermost frame and for frames that a signal broke into.
        // Their address is the instruction itself and not a return address.
        self.frames_.push_back(self.Describe(address, !interrupted));
        return self.frames_.size() < kMaxFrames ? DWARF_CB_OK : DWARF_CB_ABORT;
    }

    // The standard search for debug files would go to the network when DEBUGINFOD_URLS is set.
    static constexpr Dwfl_Callbacks kFiles{dwfl_linux_proc_find_elf, dwfl_build_id_find_debuginfo, nullptr, nullptr};
    static constexpr Dwfl_Thread_Callbacks kThreads{NextThread, GetThread, ReadWord, SetRegisters, nullptr, nullptr};
};

void StackWalker::SessionDeleter::operator()(Dwfl* session) const noexcept {
    dwfl_end(session);
}

StackWalker::StackWalker(pid_t processId) : memory_(processId), session_(dwfl_begin(&Callbacks::kFiles)) {
    // The order matters: modules are reported and the report is closed before the thread state is
    // attached. The library keeps `this` for its callbacks, so the walker must stay at its address
    // while the session exists.
    const bool attached = session_ && memory_.IsOpen() && dwfl_linux_proc_report(session_.get(), processId) == 0 &&
                          dwfl_report_end(session_.get(), nullptr, nullptr) == 0 &&
                          dwfl_attach_state(session_.get(), nullptr, processId, &Callbacks::kThreads, this);
    if (!attached) {
        // A half-prepared session is dropped, so a null `session_` is the one sign of failure that
        // the other methods have to test.
        session_.reset();
    }
}

bool StackWalker::LoadSymbols(std::uintptr_t address) {
    return session_ && dwfl_module_getsymtab(dwfl_addrmodule(session_.get(), address)) > 0;
}

std::vector<StackFrame> StackWalker::Walk(const ThreadContext& context) {
    if (!session_) {
        return {};
    }
    // SetRegisters reads this member during the walk, so it must be set before the library is
    // called.
    context_ = context;
    if (!dwfl_addrmodule(session_.get(), ProgramCounter(context))) {
        // There is no unwind information outside the modules, so the walk starts at the caller
        // instead. UndoCall has already stepped back into the call, and as the innermost frame it
        // isn't moved back a second time.
        context_ = UndoCall(context, memory_);
    }
    // An error only says that the walk ended early; the frames up to there are good.
    dwfl_getthread_frames(session_.get(), context.threadId, Callbacks::OnFrame, this);
    // Leaves `frames_` empty, or the next walk would start with these frames and reach the limit
    // early.
    return std::exchange(frames_, {});
}

StackFrame StackWalker::Describe(std::uintptr_t address, bool isReturnAddress) {
    // A return address may already belong to the next line or function; the byte before it is part of the call.
    const Dwarf_Addr place = isReturnAddress ? address - 1 : address;
    Dwfl_Module* module = dwfl_addrmodule(session_.get(), place);
    StackFrame frame;
    frame.address = address;
    if (const char* path = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        frame.module = std::filesystem::path(path).filename();
    }
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    if (const char* name = dwfl_module_addrinfo(module, place, &offset, &symbol, nullptr, nullptr, nullptr)) {
        frame.function = FunctionName(name);
        // Adds back the byte taken off for the lookup. With a function at 0x1000 and a return
        // address of 0x1010, the lookup at 0x100f gives 0xf, and the frame shows 0x10.
        frame.functionOffset = offset + (address - place);
    }
    Dwarf_Addr lineStart = 0;
    // Independent of the symbol lookup above: a module without line information still gets its
    // function name, while file and line stay empty.
    Dwfl_Line* line = dwfl_module_getsrc(module, place);
    if (const char* file = dwfl_lineinfo(line, &lineStart, &frame.line, nullptr, nullptr, nullptr)) {
        frame.file = file;
        frame.lineOffset = address - lineStart;
    }
    return frame;
}

} // namespace mivo::crash
