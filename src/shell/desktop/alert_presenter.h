#pragma once

#include <string>

#include "platform/messages/messages.h"

namespace mivo {

/// While it lives, the alerts of the lower layers appear as tip dialogs, whichever thread raises them.
class AlertPresenter {
public:
    AlertPresenter();
    ~AlertPresenter();

    /// Shows one at once, and returns when it has been closed. UI thread only.
    static void Show(const std::wstring& caption, const std::wstring& text);

private:
    MessageWindow window_;
};

} // namespace mivo
