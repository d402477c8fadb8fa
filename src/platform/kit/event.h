#pragma once

#include <functional>
#include <utility>

namespace mivo::SOUI {

class SWindow;

/// What a control tells its subscribers and its host.
struct EventArgs {
    explicit EventArgs(int eventId) : id(eventId) {}

    /// This event as an `E`, or null if it is another.
    template <class E>
    E* As() {
        return id == E::kId ? static_cast<E*>(this) : nullptr;
    }

    int id;
    SWindow* sender = nullptr; ///< Set by SWindow::FireEvent.
};

/// The base of each event type: `struct EventSliderPos : Event<17000> { int pos = 0; };`
template <int Id>
struct Event : EventArgs {
    static constexpr int kId = Id;
    Event() : EventArgs(Id) {}
};

/// A click, by mouse, keyboard or accelerator.
struct EventCmd : Event<10000> {};
struct EventLButtonUp : Event<8108> {};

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
