#pragma once

#include "platform/kit/adapter.h"
#include "platform/kit/item_locator.h"
#include "platform/kit/item_panel.h"
#include "platform/kit/panel.h"

namespace mivo::SOUI {

/// A handler that sets `cancel` keeps the old selection.
struct EventLVSelChanging : Event<15100, "on_listview_select_changing"> {
    int oldSel = -1;
    int newSel = -1;
    bool cancel = false;
};

struct EventLVSelChanged : Event<15101, "on_listview_select_changed"> {
    int oldSel = -1;
    int newSel = -1;
};

class SListView;

/// Keeps a list's rows in step with its adapter.
class SListViewDataSetObserver : public ILvDataSetObserver {
public:
    explicit SListViewDataSetObserver(SListView& list) : list_(list) {}
    virtual ~SListViewDataSetObserver() = default;

    void OnChanged() override;
    void OnInvalidated() override;
    void OnItemChanged(int index) override;
    void OnAdapterDestroyed() override;

private:
    SListView& list_;
};

/// "listview": rows that an adapter builds from the child "template". Only the rows in view exist. They are
/// "itemHeight" tall, or without that as tall as their content, for which "defHeight" is the estimate.
/// Tab leads from the list through the controls of the current row.
class SListView : public SPanel {
public:
    SListView();
    ~SListView() override;

    /// May be null.
    void SetAdapter(SAdapterBase* adapter);
    SAdapterBase* GetAdapter() const { return adapter_; }
    const SListViewItemLocator& GetItemLocator() const { return locator_; }

    /// The current row, or -1.
    int GetSel() const { return current_; }
    /// A negative index selects nothing; one beyond the rows is ignored.
    void SetSel(int index, bool notify = false);
    void EnsureVisible(int index);
    /// Positive lines scroll down.
    void ScrollLines(int lines) {
        SetScrollPos(Qt::Vertical, GetScrollPos(Qt::Vertical) + lines * locator_.GetScrollLineSize());
    }

    /// Where the rows show.
    virtual QRect GetListRect() const { return GetClientRect(); }
    /// The row at a point of the list, or -1.
    int HitTest(QPoint point) const;
    /// In the list's coordinates, whether or not the row is in view.
    QRect GetRowRect(int index) const;
    /// Null while the row is out of view.
    SItemPanel* GetItemPanel(int index) const;
    /// Shows a change of the selection that the adapter has not announced.
    void UpdateRowStates();

    bool CreateChildren(pugi::xml_node element) override;
    void UpdateChildrenPosition() override;

protected:
    /// Only before there is an adapter.
    void SetObserver(std::unique_ptr<SListViewDataSetObserver> observer) { observer_ = std::move(observer); }
    /// The parent of the rows.
    SWindow& GetViewport() const { return *viewport_; }

    virtual int GetRowWidth() const { return GetListRect().width(); }
    virtual bool IsRowSelected(int index) const { return index == current_; }
    /// The current row has been set, perhaps only until a handler cancels that.
    virtual void OnCurrentRowSet() { UpdateRowStates(); }
    /// The adapter has filled the row.
    virtual void OnRowFilled(SItemPanel& /*row*/) {}
    virtual int MeasureRow(const SItemPanel& row) const { return row.GetDesiredHeight({GetRowWidth(), kUnbounded}); }
    virtual void PlaceRow(SItemPanel& row, const QRect& place) { row.Move(place); }

    void OnDestroy() override { SetAdapter(nullptr); }
    void OnPaint(QPainter& painter) override;
    QSize MeasureContent(QSize /*room*/) const override { return {0, 0}; }
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class SListViewDataSetObserver;

    void UpdateRows();
    SItemPanel& TakeRow(int viewType);
    void FillRow(SItemPanel& row, int index);
    void RecycleRows(const std::function<bool(int index, const SItemPanel&)>& isSpare);

    SAdapterBase* adapter_ = nullptr;
    std::unique_ptr<SListViewDataSetObserver> observer_ = std::make_unique<SListViewDataSetObserver>(*this);
    pugi::xml_document template_;
    SListViewItemLocator locator_;
    SWindow* viewport_;
    std::map<int, SItemPanel*> shown_;
    std::vector<SItemPanel*> recycled_;
    SkinPtr dividerSkin_;
    int current_ = -1;
    bool fixedHeight_ = false;
    bool wantTab_ = true;
    bool stale_ = true; ///< The shown rows have to be filled again.
};

} // namespace mivo::SOUI
