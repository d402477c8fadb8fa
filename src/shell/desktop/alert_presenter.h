#pragma once

#include "platform/messages/messages.h"

namespace mivo {

/// While it lives, the alerts of the lower layers appear as tip dialogs, whichever thread raises them.
class AlertPresenter {
public:
    AlertPresenter();
    ~AlertPresenter();

private:
    MessageWindow window_;
};

} // namespace mivo
