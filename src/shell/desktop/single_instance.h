#pragma once

#include "platform/desktop/instance_lock.h"
#include "platform/messages/message.h"

namespace mivo {

/// Restores the window and brings it above all others. False when the handle is no window.
bool ActivateWindow(WindowHandle window);

/// Makes this the user's only copy of the program for as long as it lives, unless there is one already.
class SingleInstance {
public:
    SingleInstance();

    /// True when another copy runs. That one has then been asked to bring its main window to the front.
    bool CheckSingleInstance() const;

    /// The window that later copies bring to the front.
    void SetMainWindow(WindowHandle window);

private:
    desktop::InstanceLock lock_;
};

} // namespace mivo
