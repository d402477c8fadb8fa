/*
 * Sends progress, state and exit messages to the start-up animation through one process-wide pipe,
 * each as a line with a keyword, a colon and any value, such as "progress:40".
 */
#include "online/service/startup_pipe.h"

#include <algorithm>

#include "platform/os/debug_output.h"

namespace mivo {

CStartupPipe& CStartupPipe::GetInstance() {
    static CStartupPipe instance;
    return instance;
}

void CStartupPipe::WriteProgress(int percent) {
    pipe_.WriteLine("progress:" + std::to_string(std::clamp(percent, 0, 100)));
}

void CStartupPipe::WriteState(std::string_view utf8) {
    pipe_.WriteLine("state:" + std::string(utf8));
}

void CStartupPipe::WriteExitAndWait() {
    pipe_.WriteLine("exit:");
    os::DebugOutput("等待启动动画退出\n");
    animation_.Wait(CChildProcess::WaitMode::UntilEnded);
    os::DebugOutput("动画退出成功\n");
}

} // namespace mivo
