/*
 * Reaps the recorded child with waitpid and then forgets its id, so that later calls return at
 * once and can't touch a reused id.
 */
#include "online/service/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace mivo {

bool CChildProcess::Wait(WaitMode mode) {
    int status = 0;
    if (id_ && TEMP_FAILURE_RETRY(waitpid(*id_, &status, mode == WaitMode::Poll ? WNOHANG : 0)) != 0) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        id_.reset();
    }
    return !id_;
}

bool CChildProcess::Terminate() {
    return !id_ || kill(*id_, SIGKILL) == 0;
}

} // namespace mivo
