#pragma once

#include <chrono>
#include <stop_token>

#include "platform/messages/message.h"

/// Messages between the threads and the windows of this process. One thread, the UI thread, makes the windows and
/// pumps the queue; posting, sending and timers may be used from any thread.
namespace mivo {

/// Gives a window procedure a handle for as long as this object lives. A procedure may destroy its own window.
class MessageWindow {
public:
    explicit MessageWindow(WindowProcedure procedure);
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    /// Ends the window's timers, drops its queued messages and releases the threads that wait in SendMessage.
    ~MessageWindow();

    WindowHandle Handle() const { return handle_; }

private:
    WindowHandle handle_;
};

bool IsWindow(WindowHandle window);

/// Puts another procedure in place and returns the previous one; an empty one when there is no such window.
WindowProcedure ExchangeWindowProcedure(WindowHandle window, WindowProcedure procedure);

/// Queues the message and returns at once. False when there is no such window.
bool PostMessage(WindowHandle window, Message message);

/// Returns the procedure's answer. On the window's thread this is a plain call; another thread waits until the
/// message has been handled. The answer is 0 when the window is gone, or when `stop` is requested while the message
/// is still queued: that lets the UI thread join a sender without pumping.
MessageResult SendMessage(WindowHandle window, Message message, const std::stop_token& stop = {});

/// Starts or restarts a timer that gives the window WM_TIMER until KillTimer. Missed ticks are not made up for.
bool SetTimer(WindowHandle window, TimerId id, std::chrono::milliseconds interval);
bool KillTimer(WindowHandle window, TimerId id);

/// Readable whenever DispatchMessages has work. The UI loop watches it; nobody else reads or closes it.
int MessageQueueDescriptor();

/// Delivers the messages that are queued and the timers that are due. Procedures may call it again (modal loops).
void DispatchMessages();

} // namespace mivo
