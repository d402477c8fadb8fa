#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "platform/crash/stack_walker.h"

// Call stacks as text, for diagnostics. Only one thread at a time may walk a stack, and not in a signal handler.
namespace mivo {

inline constexpr int kNoFrameLimit = -1;

/// The process whose stacks can be walked: this one.
pid_t GetSymProcess();

/// Holds the symbols of this process.
class CSym_Guard {
public:
    static CSym_Guard& Instance();
    virtual ~CSym_Guard() = default;

    /// Registers the modules that are loaded now. Their symbols are read when a lookup needs them.
    bool Init();
    void Cleanup() { walker_.reset(); }

    /// Reads the symbols of the module at that address now.
    bool LoadModule(std::uintptr_t module) { return Init() && walker_->LoadSymbols(module); }

    std::vector<crash::StackFrame> GetFrames(const crash::ThreadContext& context);

private:
    CSym_Guard() = default;

    std::unique_ptr<crash::StackWalker> walker_;
};

/// Steps through the frames of a thread of this process, innermost first.
class CSym_Engine {
public:
    /// Frees the symbols.
    virtual ~CSym_Engine();

    /// Writes the format (see crash::FormatFrame) once for each frame. False when there is no frame.
    bool Walk(std::ostream& stream, const crash::ThreadContext& context, int frameLimit, const char* format);

    /// Goes to the innermost frame; false when there is none.
    bool Start(const crash::ThreadContext& context);
    /// Goes to the caller; false when there is none.
    bool NextFrame();

    // Of the current frame. A text is empty, and the line 0, where there are no symbols or there is no frame.

    int GetLine(std::string& file) const;
    std::string GetSymbol() const { return Current().function; }
    std::string GetModule() const { return Current().module; }

private:
    crash::StackFrame Current() const;

    std::vector<crash::StackFrame> frames_;
    std::size_t current_ = 0;
};

/// False for a null format.
bool WalkStack(std::ostream& stream, const crash::ThreadContext& context, int frameLimit, const char* format);

/// A captured stack, a line "file(line) : module at function()" for each frame. A failed capture leaves no text.
class CRuntimeStack {
public:
    /// What Capture returns: the program may go on.
    static constexpr int kContinueExecution = -1;

    CRuntimeStack() = default;
    explicit CRuntimeStack(const crash::CrashInfo& info, int frameLimit = kNoFrameLimit) { Capture(info, frameLimit); }
    virtual ~CRuntimeStack() = default;

    int Capture(const crash::CrashInfo& info, int frameLimit);
    void CaptureCurrent();
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

std::ostream& operator<<(std::ostream& stream, const CRuntimeStack& stack);

} // namespace mivo
