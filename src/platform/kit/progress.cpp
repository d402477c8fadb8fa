/*
 * Draws a value as the filled part of a rail. ScaleValue turns the value into a distance,
 * GetTrackRect turns distances into a rectangle for either direction, and OnPaint asks the two
 * virtual rectangle methods where to draw, so a derived class can move the parts without painting
 * them itself.
 */
#include "platform/kit/progress.h"

namespace mivo::SOUI {

SProgress::SProgress() {
    BindAttribute("min", min_);
    BindAttribute("max", max_);
    BindAttribute("value", value_);
    BindAttribute("vertical", vertical_);
    BindAttribute("bkgndSkin", railSkin_);
    BindAttribute("posSkin", filledSkin_);
}

void SProgress::SetValue(int value) {
    // Stored as given; GetValue clamps on reading, so "min", "max" and "value" can be set in any
    // order.
    value_ = value;
    Invalidate();
}

int SProgress::GetTrackLength() const {
    return vertical_ ? GetClientRect().height() : GetClientRect().width();
}

int SProgress::ScaleValue(int length) const {
    // 64 bits keep the difference and the product from overflowing. With 0 to 200, a value of 50
    // on a length of 300 gives 75. A "max" at or below "min" makes the range 0.
    const std::int64_t range = std::int64_t{GetMax()} - min_;
    return range == 0 ? 0 : static_cast<int>((std::int64_t{GetValue()} - min_) * length / range);
}

QRect SProgress::GetTrackRect(int from, int to, int thickness) const {
    const QRect client = GetClientRect();
    const QSize rail = railSkin_ ? railSkin_->GetSkinSize() : QSize(0, 0);
    const int across = vertical_ ? client.width() : client.height();
    const int railThickness = vertical_ ? rail.width() : rail.height();
    thickness = std::max(thickness, railThickness > 0 ? railThickness : across);
    // In a control 30 high, a rail of 6 starts at 12. A thickness beyond the control's gives a
    // negative side, so it sticks out on both sides.
    const int side = (across - thickness) / 2;
    const QRect track = vertical_ ? QRect(side, from, thickness, to - from) : QRect(from, side, to - from, thickness);
    return track.translated(client.topLeft());
}

QRect SProgress::GetRailRect() const {
    return GetTrackRect(0, GetTrackLength());
}

QRect SProgress::GetFilledRect() const {
    return GetTrackRect(0, ScaleValue(GetTrackLength()));
}

QSize SProgress::MeasureContent(QSize) const {
    return railSkin_ ? railSkin_->GetSkinSize() : QSize(0, 0);
}

void SProgress::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    const int frame = IsEnabled() ? kFrameNormal : kFrameDisabled;
    if (railSkin_) {
        railSkin_->Draw(painter, GetRailRect(), frame);
    }
    if (filledSkin_) {
        filledSkin_->Draw(painter, GetFilledRect(), frame);
    }
}

} // namespace mivo::SOUI
