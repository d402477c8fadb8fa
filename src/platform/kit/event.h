#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace mivo::SOUI {

class SWindow;

/// What a control tells its subscribers and its host.
struct EventArgs {
    EventArgs(int eventId, std::string_view eventName) : id(eventId), name(eventName) {}

    /// This event as an `E`, or null if it is another.
    template <class E>
    E* As() {
        return id == E::kId ? static_cast<E*>(this) : nullptr;
    }

    int id;
    std::string_view name;     ///< Empty for an event that is known by its type only.
    SWindow* sender = nullptr; ///< Set by SWindow::FireEvent.
};

/// A string literal as a template argument.
template <size_t Size>
struct EventName {
    constexpr EventName(const char (&literal)[Size]) {
        for (size_t i = 0; i < Size; ++i) {
            text[i] = literal[i];
        }
    }

    char text[Size]{};
};

/// The base of each event type: `struct EventSliderPos : Event<17000, "on_slider_pos"> { int pos = 0; };`
template <int Id, EventName Name = "">
struct Event : EventArgs {
    static constexpr int kId = Id;
    Event() : EventArgs(Id, Name.text) {}
};

/// A click, by mouse, keyboard or accelerator.
struct EventCmd : Event<10000> {};
struct EventLButtonUp : Event<8108, "on_mouse_lbutton_up"> {};

using EventHandler = std::function<void(EventArgs&)>;

/// Wraps a callable that takes an `E&`, or nothing.
template <class E, class Handler>
EventHandler MakeEventHandler(Handler handler) {
    return [handler = std::move(handler)](EventArgs& event) mutable {
        if constexpr (std::is_invocable_v<Handler&, E&>) {
            handler(static_cast<E&>(event));
        } else {
            handler();
        }
    };
}

} // namespace mivo::SOUI
