#pragma once

#include <string_view>

#include "platform/desktop/line_pipe.h"
#include "shell/desktop/child_process.h"

namespace mivo {

/// Tells a start-up animation, which is another program, how far the start has come. UI thread only.
class CStartupPipe {
public:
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
