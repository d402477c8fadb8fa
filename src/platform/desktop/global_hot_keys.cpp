#include "platform/desktop/global_hot_keys.h"

#include "platform/desktop/virtual_keys.h"
#include "platform/desktop/xcb_handles.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace mivo::desktop {
namespace {

constexpr std::pair<unsigned, std::uint16_t> kModifierMasks[] = {
    {kHotKeyAlt, XCB_MOD_MASK_1},
    {kHotKeyControl, XCB_MOD_MASK_CONTROL},
    {kHotKeyShift, XCB_MOD_MASK_SHIFT},
    {kHotKeySuper, XCB_MOD_MASK_4},
};

/// X counts Caps Lock and Num Lock as modifiers, so each combination is grabbed once for each state of the two.
constexpr std::uint16_t kLockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

constexpr std::uint8_t kEventTypeMask = 0x7F;

std::uint16_t MaskOf(unsigned modifiers) {
    std::uint16_t mask = 0;
    for (const auto& [flag, bit] : kModifierMasks) {
        if (modifiers & flag) {
            mask |= bit;
        }
    }
    return mask;
}

} // namespace

/// Holds the grabs on a connection of its own, so they work whichever window system Qt talks to.
class GlobalHotKeys::Grabber {
public:
    Grabber(XcbPtr<xcb_connection_t> connection, std::function<void(int)> onPressed)
        : connection_(std::move(connection)),
          symbols_(xcb_key_symbols_alloc(connection_.get())),
          root_(RootWindowOf(connection_.get())),
          notifier_(xcb_get_file_descriptor(connection_.get()), QSocketNotifier::Read),
          onPressed_(std::move(onPressed)) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadEvents(); });
    }

    bool Add(int id, std::uint16_t mask, xcb_keysym_t keysym) {
        HotKey key{keysym, mask};
        const bool taken = std::ranges::any_of(
            keys_, [&](const auto& entry) { return entry.second.keysym == keysym && entry.second.mask == mask; });
        const bool grabbed = !taken && Grab(key);
        if (grabbed) {
            keys_[id] = key;
        }
        // Waiting for the server's answers may have read events, which the notifier will never hear of.
        QTimer::singleShot(0, &notifier_, [this] { ReadEvents(); });
        return grabbed;
    }

    void Remove(int id) {
        if (const auto entry = keys_.extract(id)) {
            Ungrab(entry.mapped());
        }
    }

private:
    struct HotKey {
        xcb_keysym_t keysym = 0;
        std::uint16_t mask = 0;
        xcb_keycode_t code = 0; ///< 0 while not grabbed.
    };

    bool Grab(HotKey& key) {
        const XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols_.get(), key.keysym));
        key.code = codes ? *codes : 0;
        const bool grabbed = key.code != 0 && std::ranges::all_of(kLockStates, [&](std::uint16_t locks) {
                                 const auto request =
                                     xcb_grab_key_checked(connection_.get(), false, root_, key.mask | locks, key.code,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                                 return !XcbPtr<xcb_generic_error_t>(xcb_request_check(connection_.get(), request));
                             });
        if (!grabbed) {
            Ungrab(key);
            key.code = 0;
        }
        return grabbed;
    }

    void Ungrab(const HotKey& key) {
        if (key.code == 0) {
            return; // To the server, 0 means every key.
        }
        for (const std::uint16_t locks : kLockStates) {
            xcb_ungrab_key(connection_.get(), key.code, root_, key.mask | locks);
        }
        xcb_flush(connection_.get());
    }

    void ReadEvents() {
        while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())}) {
            switch (event->response_type & kEventTypeMask) {
            case XCB_KEY_PRESS:
                OnKeyPress(*reinterpret_cast<xcb_key_press_event_t*>(event.get()));
                break;
            case XCB_KEY_RELEASE:
                lastRelease_ = *reinterpret_cast<xcb_key_release_event_t*>(event.get());
                break;
            case XCB_MAPPING_NOTIFY:
                OnLayoutChanged(*reinterpret_cast<xcb_mapping_notify_event_t*>(event.get()));
                break;
            }
        }
        notifier_.setEnabled(!xcb_connection_has_error(connection_.get()));
    }

    void OnKeyPress(const xcb_key_press_event_t& press) {
        // The server repeats a held key as a release and a press that carry the same time.
        if (press.detail == lastRelease_.detail && press.time == lastRelease_.time) {
            return;
        }
        const int mask = press.state & MaskOf(~0u);
        const auto found = std::ranges::find_if(
            keys_, [&](const auto& entry) { return entry.second.code == press.detail && entry.second.mask == mask; });
        if (found != keys_.end()) {
            onPressed_(found->first);
        }
    }

    /// Moves the grab of each key that the new layout has somewhere else.
    void OnLayoutChanged(xcb_mapping_notify_event_t& change) {
        if (!xcb_refresh_keyboard_mapping(symbols_.get(), &change)) {
            return;
        }
        std::vector<HotKey*> moved;
        for (auto& [id, key] : keys_) {
            const XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols_.get(), key.keysym));
            if (codes && *codes != key.code) {
                Ungrab(key);
                moved.push_back(&key);
            }
        }
        for (HotKey* key : moved) {
            Grab(*key);
        }
    }

    XcbPtr<xcb_connection_t> connection_;
    XcbPtr<xcb_key_symbols_t> symbols_;
    xcb_window_t root_;
    QSocketNotifier notifier_;
    std::function<void(int)> onPressed_;
    std::map<int, HotKey> keys_;
    xcb_key_release_event_t lastRelease_{};
};

GlobalHotKeys::GlobalHotKeys(std::function<void(int id)> onPressed) {
    if (auto connection = ConnectToXServer()) {
        grabber_ = std::make_unique<Grabber>(std::move(connection), std::move(onPressed));
    }
}

GlobalHotKeys::~GlobalHotKeys() = default;

bool GlobalHotKeys::Register(int id, unsigned modifiers, unsigned virtualKey) {
    Unregister(id);
    const std::uint32_t keysym = KeysymOfVirtualKey(virtualKey);
    return grabber_ && keysym != 0 && grabber_->Add(id, MaskOf(modifiers), keysym);
}

void GlobalHotKeys::Unregister(int id) {
    if (grabber_) {
        grabber_->Remove(id);
    }
}

} // namespace mivo::desktop
