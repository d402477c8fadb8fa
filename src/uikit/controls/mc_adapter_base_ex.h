#pragma once

#include <vector>

#include "platform/kit/adapter.h"

namespace mivo::SOUI {

/// An adapter that also keeps which rows are selected, for SMCListViewEx. The index -1 stands for no row.
class IMcAdapterEx : public IMcAdapter {
public:
    /// Row indices in the order in which they were added. It is just -1 after a press on empty space.
    using Selection = std::vector<int>;

    /// Ctrl-click. Doesn't notify.
    virtual void ToggleSelect(int index) = 0;
    /// Shift-click: selects from the row that was added last to `index`.
    virtual void SelectRangeFromLast(int index) = 0;
    /// Doesn't notify.
    virtual void ClearSelect() = 0;
    virtual void SelectOnly(int index) = 0;
    virtual bool IsSelected(int index) const = 0;

    /// A rubber band starts on the row, reaches another, and ends.
    virtual void SetAnchor(int index) = 0;
    virtual void SelectToAnchor(int index) = 0;
    virtual void OnBandSelectEnd() = 0;

    /// The selected rows were dropped before the row `index`.
    virtual void DropSelected(int index) = 0;
    /// Moves the rows so that they stand at `index`, and may renumber `selection`. True when the data changed.
    virtual bool MoveSelected(int index, Selection& selection) = 0;

    virtual const Selection& GetSelection() const = 0;
};

/// The selection model. A derived adapter supplies the count, the views, the column names and MoveSelected.
class SMcAdapterBaseEx : public IMcAdapterEx {
public:
    void ToggleSelect(int index) override;
    void SelectRangeFromLast(int index) override;
    void ClearSelect() override { selection_.clear(); }
    void SelectOnly(int index) override { SelectRange(index, index); }
    bool IsSelected(int index) const override;
    void SetAnchor(int index) override;
    void SelectToAnchor(int index) override;
    void OnBandSelectEnd() override {}
    void DropSelected(int index) override;
    const Selection& GetSelection() const override { return selection_; }

    bool IsColumnVisible(int /*column*/) const override { return true; }
    bool OnSort(int /*column*/, std::span<SortFlag> /*flags*/) override { return false; }

private:
    /// Selects these two and the rows between them, walking from `first`, and notifies.
    void SelectRange(int first, int last);

    Selection selection_;
    int anchor_ = -1;
};

} // namespace mivo::SOUI
