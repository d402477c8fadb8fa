#include "platform/desktop/display.h"

#include "platform/desktop/xcb_handles.h"

#include <QByteArray>

namespace mivo::desktop {

bool ChooseDisplay() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && chosen != "xcb") {
        return true;
    }
    // Kept for the whole run: a bare X server resets when its last client leaves, and would turn Qt away meanwhile.
    static const XcbPtr<xcb_connection_t> connection = ConnectToXServer();
    if (connection) {
        return true;
    }
    return chosen.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qputenv("QT_QPA_PLATFORM", "wayland");
}

} // namespace mivo::desktop
