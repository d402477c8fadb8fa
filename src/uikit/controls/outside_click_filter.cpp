#include "uikit/controls/outside_click_filter.h"

#include <QApplication>

#include "platform/kit/application.h"
#include "platform/kit/window.h"

namespace mivo::SOUI {

void OutsideClickFilter::SetOutsideClickFilter(bool on) {
    SMessageLoop& loop = SApplication::Instance().GetMsgLoop();
    on ? loop.AddMessageFilter(this) : loop.RemoveMessageFilter(this);
}

bool OutsideClickFilter::PreTranslateMessage(const InputMessage& message) {
    const bool pressed = message.kind == InputMessage::Kind::kButtonDown && message.button == Qt::LeftButton;
    // A pop-up that opens while the field has the focus is the field's own menu.
    if (pressed && !QApplication::activePopupWidget() && !field_.GetScreenRect().contains(message.screenPos)) {
        field_.KillFocus();
    }
    return false;
}

} // namespace mivo::SOUI
