/*
 * Shows an adapter's items while keeping panels just for the rows in view: shown_ maps indexes to
 * panels, and panels that leave wait in recycled_ for another item of their view type. Adapter
 * notices arrive through the observer, which marks the rows stale and has them laid out.
 * UpdateChildrenPosition then takes the count, fits the scroll bars and repeats UpdateRows, which
 * fills, measures and places rows, until the total height settles. The locator turns indexes into
 * positions and back for layout, hit tests and scrolling alike. The selection is kept in current_
 * and passed to the panels as their check state.
 */
#include "platform/kit/list_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/kit/accessibility.h"
#include "platform/kit/navigation.h"
#include "platform/kit/resource_manager.h"

namespace mivo::SOUI {

void SListViewDataSetObserver::OnChanged() {
    list_.stale_ = true;
    list_.UpdateChildrenPosition();
    list_.update();
}

void SListViewDataSetObserver::OnInvalidated() {
    list_.stale_ = true;
    list_.RequestRelayout();
    list_.update();
}

// A row out of view needs nothing here, since UpdateRows fills it when it comes into view.
void SListViewDataSetObserver::OnItemChanged(int index) {
    if (SItemPanel* row = list_.GetItemPanel(index)) {
        list_.FillRow(*row, index);
    }
}

void SListViewDataSetObserver::OnAdapterDestroyed() {
    list_.SetAdapter(nullptr);
}

SListView::SListView() : viewport_(InsertChild(std::make_unique<SWindow>())) {
    BindAttribute("dividerSkin", dividerSkin_);
    BindAttribute("dividerSize", [this](std::string_view text) {
        int size = 0;
        return ParseValue(text, size) && (locator_.SetDividerSize(size), true);
    });
    BindAttribute("wantTab", wantTab_);
    SetAccessibleRole(*this, QAccessible::List);
    setFocusPolicy(Qt::StrongFocus);
}

SListView::~SListView() {
    if (adapter_) {
        adapter_->UnregisterDataSetObserver(*observer_);
    }
}

// Keeps its own copy of the template, as rows are built from it long after this call. An
// "itemHeight" of 24 fixes all rows at 24; without one, rows are measured and "defHeight", or else
// 30, is the first estimate.
bool SListView::CreateChildren(pugi::xml_node element) {
    constexpr int kEstimatedHeight = 30;
    template_.reset();
    const pugi::xml_node rowTemplate = template_.append_copy(FindXmlChild(element, "template"));
    const int itemHeight = rowTemplate.attribute("itemHeight").as_int();
    fixedHeight_ = itemHeight > 0;
    locator_.SetDefaultHeight(fixedHeight_ ? itemHeight : rowTemplate.attribute("defHeight").as_int(kEstimatedHeight));
    return !rowTemplate.empty();
}

void SListView::SetAdapter(SAdapterBase* adapter) {
    if (adapter_) {
        adapter_->UnregisterDataSetObserver(*observer_);
    }
    // Both containers hold bare pointers to panels that the viewport owns, so they are emptied
    // before the panels are destroyed.
    shown_.clear();
    recycled_.clear();
    for (SWindow* row : viewport_->GetChildren()) {
        viewport_->DestroyChild(row);
    }
    locator_.SetCount(0);
    current_ = -1;
    adapter_ = adapter;
    if (adapter_) {
        adapter_->InitByTemplate(template_.first_child());
        adapter_->RegisterDataSetObserver(*observer_);
    }
    // Runs for a null adapter too: the count is then 0 and the list is laid out empty.
    observer_->OnChanged();
}

void SListView::UpdateChildrenPosition() {
    locator_.SetCount(adapter_ ? adapter_->GetCount() : 0);
    // When the adapter shrinks from 10 rows to 5, a current row 9 becomes -1, and no event tells
    // of it.
    if (current_ >= locator_.GetCount()) {
        current_ = -1;
    }
    viewport_->Move(GetListRect());
    // Rows that turn out taller or lower than estimated change what can be scrolled to, and so what is in view.
    for (int fitted = -1; fitted != locator_.GetTotalHeight();) {
        // Leaving dividers aside, 10 rows estimated at 30 are fitted as 300. If three of them
        // measure 50, the total becomes 360 and another pass fits the bars to that. A pass that
        // changes no height ends the loop.
        fitted = locator_.GetTotalHeight();
        FitScrollBars(GetListRect(), {GetRowWidth(), fitted});
        UpdateRows();
    }
}

void SListView::UpdateRows() {
    const int top = GetScrollPos(Qt::Vertical);
    const int first = std::max(locator_.Position2Item(top), 0);
    const auto isInView = [&](int index) {
        return index >= first && index < locator_.GetCount() &&
               locator_.Item2Position(index) < top + viewport_->height();
    };
    // Comes before any row is taken, so that panels scrolled out can serve the rows scrolled in.
    // Without an adapter the count is 0, so isInView fails first and adapter_ is not touched.
    RecycleRows([&](int index, const SItemPanel& row) {
        return !isInView(index) || row.GetViewType() != adapter_->GetViewType(index);
    });
    // Cleared at once, so that further passes of the same layout fill just the new rows.
    const bool refill = std::exchange(stale_, false);
    // The condition is tested afresh for each row because measuring one moves those below. In a
    // viewport 100 high with estimates of 30, a row 0 that measures 80 puts row 2 at 110, and the
    // loop ends after row 1.
    for (int index = first; isInView(index); ++index) {
        const bool isNew = !shown_.contains(index);
        SItemPanel& row = *(isNew ? shown_[index] = &TakeRow(adapter_->GetViewType(index)) : shown_[index]);
        if (isNew || refill) {
            FillRow(row, index);
        }
        // Needs the filled row, and must precede GetRowRect, which reads this height.
        if (!fixedHeight_) {
            locator_.SetItemHeight(index, MeasureRow(row));
        }
        PlaceRow(row, GetRowRect(index).translated(-viewport_->pos()));
        row.raise(); // Screen readers go by the stacking order.
    }
    // Heights measured above may have pushed out rows that were in view at the start. Hiding waits
    // until now, so a panel reused within this pass is not hidden in between.
    RecycleRows([&](int index, const SItemPanel&) { return !isInView(index); });
    for (SItemPanel* spare : recycled_) {
        spare->SetVisible(false);
    }
    UpdateRowStates();
}

void SListView::RecycleRows(const std::function<bool(int, const SItemPanel&)>& isSpare) {
    std::erase_if(shown_, [&](const auto& entry) {
        const auto& [index, row] = entry;
        if (!isSpare(index, *row)) {
            return false;
        }
        // A key must not reach a button that has come to stand for another item.
        if (row->isAncestorOf(window()->focusWidget())) {
            setFocus();
        }
        recycled_.push_back(row);
        return true;
    });
}

SItemPanel& SListView::TakeRow(int viewType) {
    // Matches by view type, so a panel gets refilled with the kind of content it was made for.
    const auto spare = std::ranges::find(recycled_, viewType, &SItemPanel::GetViewType);
    if (spare == recycled_.end()) {
        return static_cast<SItemPanel&>(*viewport_->InsertChild(std::make_unique<SItemPanel>(viewType)));
    }
    SItemPanel& row = **spare;
    recycled_.erase(spare);
    row.SetVisible(true);
    return row;
}

void SListView::FillRow(SItemPanel& row, int index) {
    adapter_->GetView(index, row, template_.first_child());
    // Has to follow GetView, which may have created or replaced the controls.
    row.CollectTabStops();
    OnRowFilled(row);
}

void SListView::UpdateRowStates() {
    for (const auto& [index, row] : shown_) {
        row->SetCheck(IsRowSelected(index));
    }
}

// With the list's top at 10, a scroll origin of 50 and a row at position 90, the row starts at y =
// 10 - 50 + 90 = 50. HitTest goes the other way: y 55 gives position 55 - 10 + 50 = 95, inside
// that row.
QRect SListView::GetRowRect(int index) const {
    const QPoint corner = GetListRect().topLeft() - GetScrollOrigin() + QPoint(0, locator_.Item2Position(index));
    return {corner, QSize(GetRowWidth(), locator_.GetItemHeight(index))};
}

int SListView::HitTest(QPoint point) const {
    const QRect area = GetListRect();
    return area.contains(point) ? locator_.Position2Item(point.y() - area.top() + GetScrollPos(Qt::Vertical)) : -1;
}

SItemPanel* SListView::GetItemPanel(int index) const {
    const auto row = shown_.find(index);
    return row == shown_.end() ? nullptr : row->second;
}

void SListView::SetSel(int index, bool notify) {
    if (!adapter_ || index >= adapter_->GetCount()) {
        return;
    }
    // The new row is already current while the changing event fires, so GetSel gives it to
    // handlers. On a cancel the nested call restores the old row without notifying. The changing
    // event fires even for the row that is already current; the changed event does not.
    EventLVSelChanging changing;
    changing.newSel = std::max(index, -1);
    changing.oldSel = std::exchange(current_, changing.newSel);
    OnCurrentRowSet();
    if (!notify) {
        return;
    }
    FireEvent(changing);
    if (changing.cancel) {
        SetSel(changing.oldSel);
    } else if (changing.newSel != changing.oldSel) {
        EventLVSelChanged changed;
        changed.oldSel = changing.oldSel;
        changed.newSel = changing.newSel;
        FireEvent(changed);
    }
}

void SListView::EnsureVisible(int index) {
    UpdateLayout();
    // Scrolling measures the rows that come into view, which may move this one.
    for (int before = -1; index >= 0 && index < locator_.GetCount() && before != GetScrollPos(Qt::Vertical);) {
        before = GetScrollPos(Qt::Vertical);
        // Ends when a round leaves the scroll position as it was, so the last position used came
        // from the heights measured by then.
        ScrollIntoView(locator_.Item2Position(index), locator_.GetItemHeight(index));
    }
}

void SListView::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    if (dividerSkin_) {
        painter.setClipRect(GetListRect());
        for (const auto& [index, row] : shown_) {
            // QRect::bottom() is the last pixel inside: a row at 0 with height 30 has bottom 29,
            // and its divider starts at 30.
            const QRect place = GetRowRect(index);
            dividerSkin_->Draw(painter, {place.left(), place.bottom() + 1, place.width(), locator_.GetDividerSize()});
        }
        painter.setClipping(false);
    }
    PaintFocus(painter, rect());
}

void SListView::mousePressEvent(QMouseEvent* event) {
    // A press outside the list rectangle gives -1 and so clears the selection.
    SetSel(HitTest(event->position().toPoint()), true);
}

void SListView::keyPressEvent(QKeyEvent* event) {
    const int rowsPerPage = GetListRect().height() / locator_.GetScrollLineSize();
    if (const auto target = NavigateByKey(event->key(), current_, locator_.GetCount(), rowsPerPage)) {
        // The key may have climbed from a control in a row; the list takes the focus back before
        // that row can be recycled.
        setFocus(Qt::TabFocusReason);
        EnsureVisible(*target);
        SetSel(*target, true);
    } else {
        event->ignore();
    }
}

bool SListView::focusNextPrevChild(bool next) {
    std::vector<QWidget*> stops{this};
    if (const SItemPanel* row = GetItemPanel(current_); row && wantTab_) {
        std::ranges::copy(row->GetTabStops(), std::back_inserter(stops));
    }
    // With two controls in the current row the stops are list, first, second. Tab from the second
    // gives 3, out of range, and leaves the list; Shift+Tab from the first gives 0, the list
    // itself.
    const auto target = std::ranges::find(stops, window()->focusWidget()) - stops.begin() + (next ? 1 : -1);
    if (target >= 0 && target < std::ssize(stops)) {
        stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    setFocus(Qt::TabFocusReason);
    return SPanel::focusNextPrevChild(next);
}

} // namespace mivo::SOUI
