#include "uikit/controls/mc_list_view_ex.h"

namespace mivo::SOUI {
namespace {

/// Refreshes the whole list for a single item too, since the adapter's selection may have changed with it.
class SMCListViewDataSetObserverEx : public SListViewDataSetObserver {
public:
    using SListViewDataSetObserver::SListViewDataSetObserver;

    void OnItemChanged(int /*index*/) override { OnChanged(); }
};

} // namespace

SMCListViewEx::SMCListViewEx() {
    SetObserver(std::make_unique<SMCListViewDataSetObserverEx>(*this));
    RowSelector::Options& options = selector_.GetOptions();
    BindAttribute("canSwapItem", options.canDragRows);
    BindAttribute("colorSwapLine", options.dropLineColor);
    BindAttribute("droplineheight", options.dropLineHeight);
    BindAttribute("colorDropBk", options.bandColor);
    BindAttribute("dropBkAlpha", options.bandOpacity);
    BindAttribute("headerHeight", headerHeight_);
    BindAttribute("hotTrack", hotTrack_);
    BindAttribute("hscrollshow", showsHorizontalBar_);
    BindAttribute("vscrollshow", showsVerticalBar_);
    selector_.Watch(GetViewport());
}

bool SMCListViewEx::CreateChildren(pugi::xml_node element) {
    for (const pugi::xml_node child : element) {
        if (child.type() == pugi::node_element && FoldCase(child.name()) != "template") {
            SWindow* created = CreateChild(child);
            header_ = header_ ? header_ : dynamic_cast<SHeaderCtrl*>(created);
        }
    }
    if (header_) {
        header_->Subscribe<EventHeaderClick>([this](const EventHeaderClick& click) { Sort(click.index); });
    }
    return SListView::CreateChildren(element) && header_;
}

// The header asks for this whenever its items change.
void SMCListViewEx::UpdateChildrenPosition() {
    const QRect client = GetClientRect();
    std::vector<SWindow*> others = GetChildren();
    std::erase_if(others, [this](const SWindow* child) { return child == header_ || child == &GetViewport(); });
    GetLayout().Arrange(others, client);
    const auto placeHeader = [&] {
        const int scrolled = GetScrollPos(Qt::Horizontal);
        if (header_) {
            header_->Move({client.left() - scrolled, client.top(), client.width() + scrolled, headerHeight_});
        }
    };
    for (int index = 0; header_ && GetAdapter() && index < header_->GetItemCount(); ++index) {
        header_->SetItemVisible(index, GetAdapter()->IsColumnVisible(header_->GetItems()[index].column));
    }
    // Its size decides the columns' widths, and these how far the list can stay scrolled.
    placeHeader();
    SListView::UpdateChildrenPosition();
    placeHeader();
}

int SMCListViewEx::GetRowWidth() const {
    return std::max(header_ ? header_->GetTotalWidth() : 0, GetListRect().width());
}

bool SMCListViewEx::IsRowSelected(int index) const {
    return GetAdapter() && GetAdapter()->IsSelected(index);
}

void SMCListViewEx::OnCurrentRowSet() {
    if (IMcAdapterEx* adapter = GetAdapter()) {
        adapter->SelectOnly(GetSel());
    }
}

SWindow* SMCListViewEx::FindCell(const SItemPanel& row, int column) const {
    return GetAdapter() ? row.FindChildByName(GetAdapter()->GetColumnName(column), 1) : nullptr;
}

int SMCListViewEx::MeasureRow(const SItemPanel& row) const {
    int height = 0;
    for (int index = 0; header_ && index < header_->GetItemCount(); ++index) {
        const SHeaderCtrl::Item& item = header_->GetItems()[index];
        if (const SWindow* cell = FindCell(row, item.column); cell && item.visible) {
            height = std::max(height, cell->GetDesiredHeight({item.width, kUnbounded}));
        }
    }
    return height;
}

void SMCListViewEx::PlaceRow(SItemPanel& row, const QRect& place) {
    for (int index = 0; header_ && index < header_->GetItemCount(); ++index) {
        if (SWindow* cell = FindCell(row, header_->GetItems()[index].column)) {
            if (!cell->GetLayoutParams().floating) {
                cell->SetAttribute("float", "1");
            }
            const QRect span = header_->GetItemRect(index);
            cell->Move({span.left(), 0, span.width(), place.height()});
        }
    }
    row.Move(place);
}

bool SMCListViewEx::IsScrollBarAllowed(Qt::Orientation orientation) const {
    return orientation == Qt::Vertical ? showsVerticalBar_ : showsHorizontalBar_;
}

void SMCListViewEx::OnScroll() {
    SListView::OnScroll();
    selector_.OnScroll();
}

void SMCListViewEx::OnDestroy() {
    selector_.Cancel();
    SListView::OnDestroy();
}

void SMCListViewEx::Sort(int index) {
    std::vector<SortFlag> flags(header_->GetItemCount());
    for (const SHeaderCtrl::Item& item : header_->GetItems()) {
        flags[item.column] = item.sortFlag;
    }
    if (IMcAdapterEx* adapter = GetAdapter(); adapter && adapter->OnSort(header_->GetItems()[index].column, flags)) {
        for (int place = 0; place < header_->GetItemCount(); ++place) {
            header_->SetItemSort(place, flags[header_->GetItems()[place].column]);
        }
        adapter->NotifyDataSetChanged();
    }
}

} // namespace mivo::SOUI
