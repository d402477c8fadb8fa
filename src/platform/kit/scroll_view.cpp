#include "platform/kit/scroll_view.h"

namespace mivo::SOUI {

SScrollView::SScrollView() {
    BindAttribute("viewSize", viewSize_);
}

void SScrollView::SetViewOrigin(QPoint origin) {
    UpdateLayout();
    SetScrollPos(Qt::Horizontal, origin.x());
    SetScrollPos(Qt::Vertical, origin.y());
}

QSize SScrollView::GetSheetSize(QSize view) const {
    const auto extent = [](int wanted, int parent, int content) {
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
        sheet = GetSheetSize(view.size() - QSize(GetScrollBarWidth(), 0));
    }
    FitScrollBars(view, sheet);
    GetLayout().Arrange(GetChildren(), QRect(view.topLeft() - GetScrollOrigin(), sheet) - GetStyle().padding);
}

void SScrollView::OnScroll() {
    SPanel::OnScroll();
    EventScrollViewOriginChanged changed;
    changed.origin = GetScrollOrigin();
    FireEvent(changed);
}

bool SScrollView::focusNextPrevChild(bool next) {
    constexpr int kClearance = 16;
    const bool moved = SPanel::focusNextPrevChild(next);
    if (const QWidget* focused = window()->focusWidget(); moved && focused != this && isAncestorOf(focused)) {
        ScrollIntoView(focused->mapTo(this, GetScrollOrigin()).y() - kClearance, focused->height() + 2 * kClearance);
    }
    return moved;
}

} // namespace mivo::SOUI
