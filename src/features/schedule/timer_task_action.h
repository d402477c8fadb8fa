#pragma once

#include <stop_token>

#include "features/schedule/timer_task.h"
#include "features/schedule/timertask_info.h"
#include "platform/messages/message.h"

namespace mivo {

/// Sent to the main window for a scheduled recording. wParam: a TimerTaskPhase; payload: the CTimertaskInfo.
inline constexpr MessageId UM_TIMER_TASK = 0x2F13;

enum TimerTaskPhase : std::uintptr_t {
    /// Answer 0 when the task's semaphore has been released or will be at the end of the recording.
    TIMER_TASK_START = 0,
    TIMER_TASK_FINISHED = 1,
    TIMER_TASK_STOP = 2,
};

/// A scheduled recording as the scheduler runs it: by asking the main window.
class CTimerTaskAction : public ITimerTask {
public:
    /// Once `shutdown` is requested nothing waits for the window any more, so the UI thread can wait for the run.
    CTimerTaskAction(CTimertaskInfo task, WindowHandle mainWindow, std::stop_token shutdown);

    void Run() override;
    void Stop() override;

private:
    MessageResult Send(TimerTaskPhase phase) const;

    const CTimertaskInfo task_;
    const WindowHandle mainWindow_;
    const std::stop_token shutdown_;
};

} // namespace mivo
