/*
 * Switches the checked state and the outside click filter together as the focus comes and goes.
 * Without "autoKillFocus" both stay off even while the control has the focus.
 */
#include "uikit/controls/hot_key_ctrl_ex.h"

namespace mivo {

SHotKeyCtrlEx::SHotKeyCtrlEx() : OutsideClickFilter(static_cast<SWindow&>(*this)) {
    BindAttribute("autoKillFocus", autoKillFocus_);
}

void SHotKeyCtrlEx::focusInEvent(QFocusEvent* event) {
    SHotKeyCtrl::focusInEvent(event);
    SetEditing(autoKillFocus_);
}

void SHotKeyCtrlEx::focusOutEvent(QFocusEvent* event) {
    SHotKeyCtrl::focusOutEvent(event);
    SetEditing(false);
}

void SHotKeyCtrlEx::SetEditing(bool editing) {
    SetCheck(editing);
    SetOutsideClickFilter(editing);
}

} // namespace mivo
