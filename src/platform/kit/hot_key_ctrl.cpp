#include "platform/kit/hot_key_ctrl.h"

#include <QKeyEvent>

#include "platform/kit/accessibility.h"
#include "platform/kit/translator.h"

namespace mivo::SOUI {
namespace {

/// Qt numbers the function and media keys above those for typing and moving about.
bool StandsAlone(int key) {
    return key >= Qt::Key_F1 || key == Qt::Key_Pause || key == Qt::Key_Print || key == Qt::Key_ScrollLock;
}

} // namespace

SHotKeyCtrl::SHotKeyCtrl() {
    SetAccessibleRole(*this, QAccessible::HotkeyField);
    setFocusPolicy(Qt::StrongFocus);
    SetHotKey({});
}

void SHotKeyCtrl::SetHotKey(HotKey hotKey) {
    hotKey_ = hotKey;
    SetWindowText(hotKey.key == 0 ? Translate(L"无") : FormatHotkey(hotKey));
}

void SHotKeyCtrl::Choose(HotKey hotKey) {
    SetHotKey(hotKey);
    EventSetHotKey chosen;
    chosen.hotKey = hotKey;
    FireEvent(chosen);
}

void SHotKeyCtrl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const HotKey pressed = ToHotKey(event->keyCombination());
    if (event->isAutoRepeat()) {
        return;
    }
    if (pressed.key == 0) {
        if (pressed.modifiers != 0) {
            SetWindowText(FormatHotkey(pressed));
        }
    } else if ((pressed.modifiers & (HotKey::kCtrl | HotKey::kAlt)) != 0 || StandsAlone(key)) {
        Choose(pressed);
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        Choose({});
    } else {
        event->ignore();
    }
}

void SHotKeyCtrl::keyReleaseEvent(QKeyEvent*) {
    SetHotKey(hotKey_);
}

void SHotKeyCtrl::focusOutEvent(QFocusEvent* event) {
    SetHotKey(hotKey_);
    SWindow::focusOutEvent(event);
}

} // namespace mivo::SOUI
