#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <cstdlib>
#include <memory>

namespace mivo::desktop {

struct XcbDeleter {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
    void operator()(xcb_key_symbols_t* symbols) const noexcept { xcb_key_symbols_free(symbols); }
    /// Replies, events and errors are plain heap blocks.
    void operator()(void* block) const noexcept { std::free(block); }
};

template <typename T>
using XcbPtr = std::unique_ptr<T, XcbDeleter>;

/// A connection to the X server that DISPLAY names; null when there is none.
inline XcbPtr<xcb_connection_t> ConnectToXServer() {
    XcbPtr<xcb_connection_t> connection(xcb_connect(nullptr, nullptr));
    return xcb_connection_has_error(connection.get()) ? nullptr : std::move(connection);
}

inline xcb_window_t RootWindowOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace mivo::desktop
