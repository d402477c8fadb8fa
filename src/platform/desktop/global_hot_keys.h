#pragma once

#include <functional>
#include <memory>

namespace mivo::desktop {

/// Modifier flags of a hot key, as the settings keep them.
inline constexpr unsigned kHotKeyAlt = 1;
inline constexpr unsigned kHotKeyControl = 2;
inline constexpr unsigned kHotKeyShift = 4;
inline constexpr unsigned kHotKeySuper = 8;

/// Key combinations that reach this program whichever program has the focus, with Caps Lock and Num Lock on or off.
/// A key that is held down counts once. UI thread.
class GlobalHotKeys {
public:
    /// The handler must return without running a message loop.
    explicit GlobalHotKeys(std::function<void(int id)> onPressed);
    ~GlobalHotKeys();

    /// Replaces what the id stood for. False when the combination is taken, the keyboard has no such key or there is
    /// no X server.
    bool Register(int id, unsigned modifiers, unsigned virtualKey);
    void Unregister(int id);

private:
    class Grabber;
    std::unique_ptr<Grabber> grabber_; ///< Null without an X server.
};

} // namespace mivo::desktop
