#include "platform/desktop/task_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <string_view>

#include "platform/desktop/xcb_handles.h"

namespace mivo::desktop {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const auto request = xcb_intern_atom(connection, false, static_cast<std::uint16_t>(name.size()), name.data());
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, request, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void AskToBeSkipped(const QWindow& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    constexpr std::uint32_t kAddState = 1;
    const xcb_client_message_event_t request{
        .response_type = XCB_CLIENT_MESSAGE,
        .format = 32,
        .window = static_cast<xcb_window_t>(window.winId()),
        .type = Atom(connection, "_NET_WM_STATE"),
        .data = {.data32 = {kAddState, Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                            Atom(connection, "_NET_WM_STATE_SKIP_PAGER")}},
    };
    xcb_send_event(connection, false, RootWindowOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

/// A window manager listens only once the window is on the screen, and forgets when it is hidden.
class TaskBarAvoider : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            static_cast<QWidget*>(watched)->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
            const auto& window = *static_cast<QWindow*>(watched);
            if (!std::exchange(exposed_, window.isExposed()) && exposed_) {
                AskToBeSkipped(window);
            }
        }
        return false;
    }

private:
    bool exposed_ = false;
};

} // namespace

void KeepOffTaskBar(QWidget& window) {
    window.installEventFilter(new TaskBarAvoider(&window));
}

} // namespace mivo::desktop
