#include "features/schedule/timer_task_action.h"

#include "platform/messages/messages.h"

namespace mivo {

CTimerTaskAction::CTimerTaskAction(CTimertaskInfo task, WindowHandle mainWindow, std::stop_token shutdown)
    : task_(std::move(task)), mainWindow_(mainWindow), shutdown_(std::move(shutdown)) {}

void CTimerTaskAction::Run() {
    if (Send(TIMER_TASK_START) == 0 && task_.semaphore) {
        if (IsStopRequested()) {
            Stop(); // The request may have overtaken the start and found nothing to stop.
        }
        const std::stop_callback giveUp(shutdown_, [this] { task_.semaphore->Release(); });
        task_.semaphore->Wait();
    }
    Send(TIMER_TASK_FINISHED);
}

void CTimerTaskAction::Stop() {
    Send(TIMER_TASK_STOP);
}

MessageResult CTimerTaskAction::Send(TimerTaskPhase phase) const {
    CTimertaskInfo occurrence = task_;
    occurrence.date = GetDate();
    return SendMessage(mainWindow_, {.id = UM_TIMER_TASK, .wParam = phase, .payload = std::move(occurrence)},
                       shutdown_);
}

} // namespace mivo
