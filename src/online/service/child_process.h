#pragma once

#include <sys/types.h>

#include <optional>

namespace mivo {

/// The record of a child process, which may be empty. Its end waits for the process.
class CChildProcess {
public:
    enum class WaitMode { UntilEnded, Poll };

    CChildProcess() = default;
    explicit CChildProcess(pid_t id) : id_(id) {}
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess() { Wait(WaitMode::UntilEnded); }

    /// True when the process has ended, or none is recorded.
    bool Wait(WaitMode mode);
    /// True also when none is recorded.
    bool Terminate();
    /// Known once a wait has seen the end; 1 for a process that was killed.
    int GetExitCode() const { return exitCode_; }

private:
    std::optional<pid_t> id_;
    int exitCode_ = 0;
};

} // namespace mivo
