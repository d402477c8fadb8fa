#include "foundation/system/runtime_stack.h"

#include <unistd.h>

#include <sstream>

#include "platform/crash/registers.h"

namespace mivo {

CSym_Guard& CSym_Guard::Instance() {
    static CSym_Guard instance;
    return instance;
}

bool CSym_Guard::Init() {
    if (!walker_ || !walker_->IsOpen()) {
        walker_ = std::make_unique<crash::StackWalker>(getpid());
    }
    return walker_->IsOpen();
}

std::vector<crash::StackFrame> CSym_Guard::GetFrames(const crash::ThreadContext& context) {
    return Init() && context.processId == getpid() ? walker_->Walk(context) : std::vector<crash::StackFrame>();
}

CSym_Engine::~CSym_Engine() {
    CSym_Guard::Instance().Cleanup();
}

bool CSym_Engine::Walk(std::ostream& stream, const crash::ThreadContext& context, int frameLimit, const char* format) {
    CSym_Guard& symbols = CSym_Guard::Instance();
    symbols.Cleanup(); // Modules may have come and gone since the last walk.
    const std::vector<crash::StackFrame> frames = symbols.GetFrames(context);
    for (auto frame = frames.begin(); frame != frames.end() && frame - frames.begin() != frameLimit && stream;
         ++frame) {
        stream << crash::FormatFrame(*frame, format);
    }
    return !frames.empty();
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
