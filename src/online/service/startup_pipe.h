#pragma once

#include <string_view>

#include "online/service/child_process.h"
#include "platform/desktop/line_pipe.h"

namespace mivo {

/// Tells a start-up animation, which is another program, how far the start has come. UI thread only.
class CStartupPipe {
public:
    static constexpr std::string_view kStateService = "服务信息加载中...";
    static constexpr std::string_view kStateUser = "用户信息加载中...";
    static constexpr std::string_view kStateInterfaces = "接口信息加载中...";

    /// The first call opens the pipe.
    static CStartupPipe& GetInstance();

    ~CStartupPipe() { animation_.Terminate(); }

    /// Clamped to 0..100.
    void WriteProgress(int percent);
    void WriteState(std::string_view utf8);
    /// Waits only for an animation that this program has started, and it starts none.
    void WriteExitAndWait();

private:
    CChildProcess animation_;
    desktop::LinePipe pipe_{"MivoSoundRecorderLumoFw"};
};

} // namespace mivo
