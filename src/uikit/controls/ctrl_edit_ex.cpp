/*
 * Ties the editing flag, the checked state and the outside click filter to the focus, so that they
 * change together in OnFocusChanged. The accelerator only gives up the focus.
 */
#include "uikit/controls/ctrl_edit_ex.h"

#include <QKeyEvent>

#include "platform/kit/navigation.h"

namespace mivo::SOUI {
namespace {

constexpr double kDisabledCueOpacity = 0.7;

} // namespace

SCtrlEditEx::SCtrlEditEx() : OutsideClickFilter(static_cast<SWindow&>(*this)) {
    BindAttribute("accel", endKey_);
}

void SCtrlEditEx::OnFocusChanged(bool focused) {
    editing_ = focused;
    SetCheck(focused);
    SetOutsideClickFilter(focused);
    SEvtEditStateChanged changed;
    changed.editing = focused;
    FireEvent(changed);
}

QColor SCtrlEditEx::GetCueColor(bool enabled) const {
    QColor color = SEdit::GetCueColor(enabled);
    if (!enabled) {
        // An opaque cue goes from alpha 255 to 178.
        color.setAlpha(static_cast<int>(color.alpha() * kDisabledCueOpacity));
    }
    return color;
}

bool SCtrlEditEx::eventFilter(QObject* watched, QEvent* event) {
    // A default QKeyCombination holds Key_unknown, so without "accel" no key ends the editing.
    if (event->type() == QEvent::KeyPress && editing_ && endKey_.key() != Qt::Key_unknown &&
        ToAccelerator(*static_cast<QKeyEvent*>(event)) == endKey_) {
        KillFocus();
        return true;
    }
    return SEdit::eventFilter(watched, event);
}

} // namespace mivo::SOUI
