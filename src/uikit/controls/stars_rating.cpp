/*
 * Draws one row of equal cells twice, first with the plain skin and then, over it, the leading
 * cells with the chosen skin. Moving the pointer or pressing an arrow key changes only the chosen
 * count and repaints.
 */
#include "uikit/controls/stars_rating.h"

#include <QMouseEvent>

#include "platform/kit/accessibility.h"

namespace mivo::SOUI {

SStarsRating::SStarsRating() {
    BindAttribute("starfore", starSkin_);
    BindAttribute("starchoose", chosenSkin_);
    BindAttribute("stargap", gap_);
    BindAttribute("starnums", count_);
    BindAttribute("starchoosenums", chosen_);
    SetAccessibleRole(*this, QAccessible::Button);
    SetClickable(true);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
}

QSize SStarsRating::MeasureContent(QSize room) const {
    if (!starSkin_) {
        return SWindow::MeasureContent(room);
    }
    const QSize star = starSkin_->GetSkinSize();
    // There is no gap after the last star: 5 stars 20 wide with a gap of 4 take 5 * 24 - 4 = 116.
    return {count_ * (star.width() + gap_) - gap_, star.height()};
}

void SStarsRating::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    DrawStars(painter, starSkin_, count_);
    DrawStars(painter, chosenSkin_, chosen_);
    PaintFocus(painter, rect());
}

void SStarsRating::DrawStars(QPainter& painter, const SkinPtr& skin, int count) const {
    for (int star = 0; skin && star < count; ++star) {
        const QSize size = skin->GetSkinSize();
        skin->Draw(painter, {GetClientRect().topLeft() + QPoint(star * (size.width() + gap_), 0), size});
    }
}

void SStarsRating::mouseMoveEvent(QMouseEvent* event) {
    if (starSkin_) {
        const int x = std::max(event->position().toPoint().x() - GetClientRect().left(), 0);
        // At x = 50, with cells of 20 + 4, 50 / 24 = 2 lights three stars. The divisor is at least
        // 1, and a pointer past the last star leaves the choice alone.
        if (const int star = x / std::max(starSkin_->GetSkinSize().width() + gap_, 1); star < count_) {
            chosen_ = star + 1;
            Invalidate();
        }
    }
    SWindow::mouseMoveEvent(event);
}

void SStarsRating::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // The keys stop at one star and at the last.
        chosen_ = std::clamp(chosen_ + (event->key() == Qt::Key_Left ? -1 : 1), 1, std::max(count_, 1));
        Invalidate();
    } else {
        SWindow::keyPressEvent(event);
    }
}

} // namespace mivo::SOUI
