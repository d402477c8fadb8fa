#pragma once

#include "platform/kit/hot_key.h"
#include "platform/kit/window.h"

namespace mivo::SOUI {

/// The user has set or cleared a hot key.
struct EventSetHotKey : Event<24200> {
    HotKey hotKey;
};

/// "hotkey": takes the next key combination as its value; Backspace or Delete clears it. A key that is needed for
/// typing counts only together with Ctrl or Alt.
class SHotKeyCtrl : public SWindow {
public:
    SHotKeyCtrl();

    /// Fires no event.
    void SetHotKey(HotKey hotKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Choose(HotKey hotKey);

    HotKey hotKey_;
};

} // namespace mivo::SOUI
