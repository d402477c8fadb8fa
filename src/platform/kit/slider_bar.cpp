/*
 * Adds a thumb to the progress bar and turns mouse and key input into its value. A press stores in
 * `grip_` where the thumb is held, moves turn the pointer's distance along the track into a value,
 * and the release drops the grip and closes the gesture. Mouse and keys meet in ChangeValue, which
 * clamps the value and fires an event only if it differs from the current one.
 */
#include "platform/kit/slider_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace mivo::SOUI {

SSliderBar::SSliderBar() {
    BindAttribute("thumbSkin", thumbSkin_);
    BindAttribute("thumbInRail", thumbInRail_);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

QSize SSliderBar::GetThumbSize() const {
    return thumbSkin_ ? thumbSkin_->GetSkinSize() : QSize(0, 0);
}

int SSliderBar::GetThumbLength() const {
    return IsVertical() ? GetThumbSize().height() : GetThumbSize().width();
}

// The thumb's own length is taken off its travel: a track of 200 and a thumb of 20 leave 180.
int SSliderBar::GetThumbStart() const {
    return ScaleValue(GetTrackLength() - GetThumbLength());
}

QRect SSliderBar::GetThumbRect() const {
    const int thickness = IsVertical() ? GetThumbSize().width() : GetThumbSize().height();
    return GetTrackRect(GetThumbStart(), GetThumbStart() + GetThumbLength(), thickness);
}

// Unless the thumb stays within the rail, the rail is inset by half a thumb at both ends, so that
// the thumb's centre can reach them.
QRect SSliderBar::GetRailRect() const {
    const int end = thumbInRail_ ? 0 : GetThumbLength() / 2;
    return GetTrackRect(end, GetTrackLength() - end);
}

QRect SSliderBar::GetFilledRect() const {
    return GetTrackRect(thumbInRail_ ? 0 : GetThumbLength() / 2, GetThumbStart() + GetThumbLength() / 2);
}

QSize SSliderBar::MeasureContent(QSize room) const {
    return SProgress::MeasureContent(room).expandedTo(GetThumbSize());
}

void SSliderBar::OnPaint(QPainter& painter) {
    SProgress::OnPaint(painter);
    if (thumbSkin_) {
        const int idle = thumbHovered_ ? kFrameHover : kFrameNormal;
        thumbSkin_->Draw(painter, GetThumbRect(), !IsEnabled() ? kFrameDisabled : grip_ ? kFramePushed : idle);
    }
    PaintFocus(painter, rect());
}

int SSliderBar::DistanceOf(const QMouseEvent& event) const {
    const QPoint point = event.position().toPoint() - GetClientRect().topLeft();
    return IsVertical() ? point.y() : point.x();
}

void SSliderBar::DragTo(int distance) {
    // With a travel of 180 and a grip of 10, a pointer at 100 gives 90 / 180, the middle of the
    // range. The lower bound of 1 avoids a division by zero when the thumb is as long as the
    // track. `grip_` must be set.
    const double share = static_cast<double>(distance - *grip_) / std::max(GetTrackLength() - GetThumbLength(), 1);
    ChangeValue(static_cast<int>(std::lround(std::lerp(GetMin(), GetMax(), std::clamp(share, 0.0, 1.0)))));
}

void SSliderBar::ChangeValue(int value) {
    EventSliderPos moved;
    moved.pos = std::clamp(value, GetMin(), GetMax());
    if (moved.pos != GetValue()) {
        // Stored before the event is fired, so that a handler that asks for the value gets the new
        // one.
        SetValue(moved.pos);
        FireEvent(moved);
    }
}

void SSliderBar::SlideTo(int value) {
    ChangeValue(value);
    EventLButtonUp released;
    FireEvent(released);
}

void SSliderBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
    } else if (GetThumbRect().contains(event->position().toPoint())) {
        grip_ = DistanceOf(*event) - GetThumbStart();
    } else {
        // Half a thumb centres it on the pointer. This has to come before DragTo, which reads the
        // grip.
        grip_ = GetThumbLength() / 2;
        DragTo(DistanceOf(*event));
    }
    Invalidate();
}

void SSliderBar::mouseMoveEvent(QMouseEvent* event) {
    if (grip_ && event->buttons() & Qt::LeftButton) {
        DragTo(DistanceOf(*event));
    }
    thumbHovered_ = GetThumbRect().contains(event->position().toPoint());
    Invalidate();
}

void SSliderBar::mouseReleaseEvent(QMouseEvent* event) {
    // Another button doesn't reach the exchange, so releasing it leaves a drag with the left
    // button going.
    if (event->button() != Qt::LeftButton || !std::exchange(grip_, std::nullopt)) {
        event->ignore();
        return;
    }
    Invalidate();
    SlideTo(GetValue());
}

void SSliderBar::leaveEvent(QEvent*) {
    thumbHovered_ = false;
    Invalidate();
}

void SSliderBar::keyPressEvent(QKeyEvent* event) {
    const int value = GetValue();
    // A tenth of the range, but at least 1: a range of 0 to 5 would otherwise give a step of 0.
    const int page = std::max((GetMax() - GetMin()) / 10, 1);
    // Distances grow downwards on a vertical bar, so Up has to lower the value to raise the thumb.
    const int up = IsVertical() ? -1 : 1;
    const std::map<int, int> targets = {{Qt::Key_Left, value - 1},
                                        {Qt::Key_Right, value + 1},
                                        {Qt::Key_Up, value + up},
                                        {Qt::Key_Down, value - up},
                                        {Qt::Key_PageUp, value + up * page},
                                        {Qt::Key_PageDown, value - up * page},
                                        {Qt::Key_Home, GetMin()},
                                        {Qt::Key_End, GetMax()}};
    const auto target = targets.find(event->key());
    target == targets.end() ? event->ignore() : SlideTo(target->second);
}

} // namespace mivo::SOUI
