#include "platform/kit/compositor.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace mivo::SOUI {
namespace {

template <class T>
auto Own(T* block) {
    return std::unique_ptr<T, decltype([](T* owned) { std::free(owned); })>(block);
}

int DefaultScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    xcb_parse_display(nullptr, &host, &display, &screen);
    Own(host);
    return screen;
}

} // namespace

bool IsCompositorRunning() {
    if (QGuiApplication::platformName() != u"xcb") {
        return true;
    }
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreenNumber());
    const auto request = xcb_intern_atom(connection, 0, static_cast<uint16_t>(selection.size()), selection.data());
    const auto atom = Own(xcb_intern_atom_reply(connection, request, nullptr));
    if (!atom) {
        return false;
    }
    const auto owner =
        Own(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace mivo::SOUI
