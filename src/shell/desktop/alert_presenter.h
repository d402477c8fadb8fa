#pragma once

#include <string>

#include "platform/messages/messages.h"
#include "platform/os/alert.h"

namespace mivo {

/// While it lives, the alerts of the lower layers appear as tip dialogs, whichever thread raises them.
class AlertPresenter {
public:
    AlertPresenter();
    ~AlertPresenter();

    /// Shows one at once, over its owner when that is a window, and returns when it has been closed. UI thread only.
    static void Show(const os::Alert& alert);

private:
    MessageWindow window_;
};

} // namespace mivo
