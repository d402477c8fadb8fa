#include "platform/kit/drop_down_wnd.h"

#include <QMouseEvent>
#include <QScreen>

#include "platform/kit/application.h"

namespace mivo::SOUI {

SDropDownWnd::SDropDownWnd(SWindow& owner) : control_(owner) {
    BindAttribute("offset-x", shift_.rx());
    BindAttribute("offset-y", shift_.ry());
    setParent(&owner, Qt::Popup);
    setAttribute(Qt::WA_WindowPropagation);
    setObjectName(QStringLiteral("dropdown"));
    setCursor(Qt::ArrowCursor);
    SetOwner(&owner);
    Style().background = palette().base().color();
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setEasingCurve(QEasingCurve::OutCubic);
}

bool SDropDownWnd::IsOpeningKey(const QKeyEvent& event) {
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);
    return alt ? event.key() == Qt::Key_Down : event.key() == Qt::Key_Space || event.key() == Qt::Key_F4;
}

SDropDownWnd::Place SDropDownWnd::FindPlace(QSize size) const {
    const QRect anchor = control_.GetScreenRect();
    QRect rect({anchor.left(), anchor.top() + anchor.height()}, size);
    const bool below = rect.bottom() <= control_.screen()->availableGeometry().bottom();
    if (!below) {
        rect.moveBottom(anchor.top() - 1);
    }
    return {rect.translated(shift_), below};
}

void SDropDownWnd::Open(const QRect& screenRect, std::chrono::milliseconds fadeTime) {
    const QRect screen = control_.screen()->availableGeometry();
    QRect place = screenRect;
    place.moveRight(std::min(place.right(), screen.right()));
    place.moveTopLeft({std::max(place.left(), screen.left()), std::max(place.top(), screen.top())});
    setGeometry(place);
    UpdateChildrenPosition();
    setAttribute(Qt::WA_NoMouseReplay, false);
    if (fadeTime.count() > 0) {
        fade_.setDuration(static_cast<int>(fadeTime.count()));
        fade_.start();
    }
    show();
    for (SWindow* content : GetChildren()) {
        content->setFocus(Qt::PopupFocusReason);
    }
    control_.Invalidate();
}

void SDropDownWnd::SetToolTip(std::unique_ptr<IToolTip> toolTip) {
    toolTip_ = std::make_unique<SToolTipDriver>(*this, SApplication::Instance().GetMsgLoop(), std::move(toolTip));
}

void SDropDownWnd::UpdateChildrenPosition() {
    for (SWindow* content : GetChildren()) {
        content->Move(GetContentRect());
    }
}

void SDropDownWnd::mousePressEvent(QMouseEvent* event) {
    // Qt repeats the closing click on what lies beneath, where the owner would open this again.
    setAttribute(Qt::WA_NoMouseReplay, control_.GetScreenRect().contains(event->globalPosition().toPoint()));
    SWindow::mousePressEvent(event);
}

void SDropDownWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || IsOpeningKey(*event)) {
        Close();
    }
}

void SDropDownWnd::hideEvent(QHideEvent*) {
    toolTip_.reset();
    // While a pop-up holds the mouse, Qt doesn't tell the owner that the pointer has left it.
    control_.setAttribute(Qt::WA_UnderMouse,
                          control_.underMouse() && control_.GetScreenRect().contains(QCursor::pos()));
    control_.Invalidate();
}

bool SDropDownWnd::focusNextPrevChild(bool) {
    Close();
    return true;
}

} // namespace mivo::SOUI
