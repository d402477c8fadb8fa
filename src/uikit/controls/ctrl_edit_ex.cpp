#include "uikit/controls/ctrl_edit_ex.h"

#include <QKeyEvent>

namespace mivo::SOUI {
namespace {

constexpr double kDisabledCueOpacity = 0.7;

/// The keypad's keys count as their twins.
QKeyCombination KeysOf(const QKeyEvent& event) {
    const Qt::Key key = event.key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(event.key());
    return {event.modifiers() & ~Qt::KeypadModifier, key};
}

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
        color.setAlpha(static_cast<int>(color.alpha() * kDisabledCueOpacity));
    }
    return color;
}

bool SCtrlEditEx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && editing_ && endKey_.key() != Qt::Key_unknown &&
        KeysOf(*static_cast<QKeyEvent*>(event)) == endKey_) {
        KillFocus();
        return true;
    }
    return SEdit::eventFilter(watched, event);
}

} // namespace mivo::SOUI
