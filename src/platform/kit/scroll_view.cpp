/*
 * Lays children out on a sheet that may be larger than the view and moves the sheet as the bars
 * move. Layout measures the sheet, fits the bars and then places the children; scrolling runs the
 * same layout again and then fires the event. The view also follows the keyboard focus through a
 * connection to the application.
 */
#include "platform/kit/scroll_view.h"

#include <QApplication>

namespace mivo::SOUI {

SScrollView::SScrollView() {
    BindAttribute("viewSize", viewSize_);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &SScrollView::FollowFocus);
}

SScrollView::~SScrollView() {
    disconnect(focusWatch_); // The focus moves once more while the children are taken apart.
}

void SScrollView::SetViewOrigin(QPoint origin) {
    // Positions are clamped to the ranges of the last fit, so the layout comes first. Each
    // direction that moves fires its own event.
    UpdateLayout();
    SetScrollPos(Qt::Horizontal, origin.x());
    SetScrollPos(Qt::Vertical, origin.y());
}

QSize SScrollView::GetSheetSize(QSize view) const {
    const auto extent = [](int wanted, int parent, int content) {
        // In a view of 300, wrapping gives 500 for content of 500 but 300 for content of 200. A
        // plain number is taken as it is.
        return wanted == kMatchParent ? parent : wanted == kWrapContent ? std::max(parent, content) : wanted;
    };
    const QSize room(extent(viewSize_.width(), view.width(), kUnbounded), kUnbounded);
    const QMargins& padding = GetStyle().padding;
    const QSize content = GetLayout().Measure(GetChildren(), room.shrunkBy(padding)).grownBy(padding);
    return {extent(viewSize_.width(), view.width(), content.width()),
            extent(viewSize_.height(), view.height(), content.height())};
}

void SScrollView::UpdateChildrenPosition() {
    const QRect view = GetClientRect();
    QSize sheet = GetSheetSize(view.size());
    if (sheet.height() > view.height()) {
        // A vertical bar covers part of the width, so the sheet is measured again beside it: for
        // 290 instead of 300 with a bar of 10.
        sheet = GetSheetSize(view.size() - QSize(GetScrollBarWidth(), 0));
    }
    FitScrollBars(view, sheet);
    // The origin has to be read after the fit, which may have lowered the position.
    GetLayout().Arrange(GetChildren(), QRect(view.topLeft() - GetScrollOrigin(), sheet) - GetStyle().padding);
}

void SScrollView::OnScroll() {
    SPanel::OnScroll();
    EventScrollViewOriginChanged changed;
    changed.origin = GetScrollOrigin();
    FireEvent(changed);
}

void SScrollView::FollowFocus(const QWidget* before, const QWidget* focused) {
    constexpr int kClearance = 16;
    // What the user clicks must stay under the pointer, and a window that gets the keyboard back as it was left.
    const bool byKeyboard = before && before->window() == window() && QApplication::mouseButtons() == Qt::NoButton;
    if (byKeyboard && focused != this && isAncestorOf(focused)) {
        // Adding the scroll origin turns a place in the view into one on the sheet. A control seen
        // at 250 after scrolling by 100 lies at 350, so the stretch starts at 334.
        ScrollIntoView(focused->mapTo(this, GetScrollOrigin()).y() - kClearance, focused->height() + 2 * kClearance);
    }
}

} // namespace mivo::SOUI
