#pragma once

#include "uikit/windows/dlg_base_wnd.h"

namespace mivo {

/// A tool window that floats above all others near the top right corner of the desktop. Closing only hides it.
class SDlgFlowBase : public SOUI::SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;

    /// Where the window starts on these monitors, of which there is at least one.
    static QPoint GetStartPosition(const std::vector<QRect>& monitors);

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void PlaceOnMonitors();
};

} // namespace mivo
