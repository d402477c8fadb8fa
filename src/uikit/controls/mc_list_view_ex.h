#pragma once

#include "platform/kit/header_ctrl.h"
#include "platform/kit/list_view.h"
#include "uikit/controls/mc_adapter_base_ex.h"
#include "uikit/controls/row_selector.h"

namespace mivo::SOUI {

/// "mclistviewex": a list view whose columns follow a header, which is a child element beside the "template".
/// Several rows can be selected, with Ctrl, Shift or a rubber band, and with "canSwapItem" dragged to another place.
class SMCListViewEx : public SListView {
public:
    SMCListViewEx();

    /// May be null.
    void SetAdapter(IMcAdapterEx* adapter) { SListView::SetAdapter(adapter); }
    IMcAdapterEx* GetAdapter() const { return dynamic_cast<IMcAdapterEx*>(SListView::GetAdapter()); }
    /// Null if the layout has none.
    SHeaderCtrl* GetHeaderCtrl() const { return header_; }

    /// The client area below the header.
    QRect GetListRect() const override { return GetClientRect().adjusted(0, headerHeight_, 0, 0); }

    bool CreateChildren(pugi::xml_node element) override;
    void UpdateChildrenPosition() override;

protected:
    int GetRowWidth() const override;
    bool IsRowSelected(int index) const override;
    void OnCurrentRowSet() override;
    void OnRowFilled(SItemPanel& row) override { selector_.Watch(row); }
    int MeasureRow(const SItemPanel& row) const override;
    void PlaceRow(SItemPanel& row, const QRect& place) override;
    bool IsScrollBarAllowed(Qt::Orientation orientation) const override;
    void OnScroll() override;
    void OnDestroy() override;
    void mousePressEvent(QMouseEvent* /*event*/) override {}

private:
    SWindow* FindCell(const SItemPanel& row, int column) const;
    void Sort(int index);

    RowSelector selector_{*this};
    SHeaderCtrl* header_ = nullptr;
    int headerHeight_ = 0;
    bool hotTrack_ = false;
    bool showsHorizontalBar_ = true;
    bool showsVerticalBar_ = true;
};

} // namespace mivo::SOUI
