#include "foundation/system/runtime_stack.h"

#include <unistd.h>

#include <sstream>

#include "platform/crash/registers.h"

namespace mivo {

pid_t GetSymProcess() {
    return getpid();
}

CSym_Guard& CSym_Guard::Instance() {
    static CSym_Guard instance;
    return instance;
}

bool CSym_Guard::Init() {
    if (!walker_ || !walker_->IsOpen()) {
        walker_ = std::make_unique<crash::StackWalker>(GetSymProcess());
    }
    return walker_->IsOpen();
}

std::vector<crash::StackFrame> CSym_Guard::GetFrames(const crash::ThreadContext& context) {
    return Init() && context.processId == GetSymProcess() ? walker_->Walk(context) : std::vector<crash::StackFrame>();
}

CSym_Engine::~CSym_Engine() {
    CSym_Guard::Instance().Cleanup();
}

bool CSym_Engine::Walk(std::ostream& stream, const crash::ThreadContext& context, int frameLimit, const char* format) {
    if (!Start(context)) {
        return false;
    }
    for (int written = 0; written != frameLimit; ++written) {
        if (!(stream << crash::FormatFrame(Current(), format)) || !NextFrame()) {
            break;
        }
    }
    return true;
}

bool CSym_Engine::Start(const crash::ThreadContext& context) {
    CSym_Guard& symbols = CSym_Guard::Instance();
    symbols.Cleanup(); // Modules may have come and gone since the last walk.
    frames_ = symbols.GetFrames(context);
    current_ = 0;
    return !frames_.empty();
}

bool CSym_Engine::NextFrame() {
    return ++current_ < frames_.size();
}

int CSym_Engine::GetLine(std::string& file) const {
    crash::StackFrame frame = Current();
    file = std::move(frame.file);
    return frame.line;
}

crash::StackFrame CSym_Engine::Current() const {
    return current_ < frames_.size() ? frames_[current_] : crash::StackFrame();
}

bool WalkStack(std::ostream& stream, const crash::ThreadContext& context, int frameLimit, const char* format) {
    return format && CSym_Engine().Walk(stream, context, frameLimit, format);
}

int CRuntimeStack::Capture(const crash::CrashInfo& info, int frameLimit) {
    std::ostringstream stream;
    WalkStack(stream, info.context, frameLimit, crash::kDefaultFrameFormat);
    text_ = stream.str();
    return kContinueExecution;
}

void CRuntimeStack::CaptureCurrent() {
    ucontext_t here{};
    getcontext(&here);
    Capture({{}, crash::MakeContext(here)}, kNoFrameLimit);
}

std::ostream& operator<<(std::ostream& stream, const CRuntimeStack& stack) {
    return stream << stack.GetText() << std::endl;
}

} // namespace mivo
