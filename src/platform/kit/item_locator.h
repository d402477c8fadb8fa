#pragma once

#include <vector>

namespace mivo::SOUI {

/// Where the rows of a list view stand. Each row is followed by a divider. A row has the default height until it is
/// given another, so rows of one height cost no memory.
class SListViewItemLocator {
public:
    void SetDefaultHeight(int height);
    void SetDividerSize(int size);
    int GetDividerSize() const { return divider_; }
    /// Rows that remain keep their heights.
    void SetCount(int count);
    int GetCount() const { return count_; }

    /// Without the divider.
    int GetItemHeight(int index) const;
    void SetItemHeight(int index, int height);

    int Item2Position(int index) const { return index * GetScrollLineSize() + ExtraAbove(index); }
    /// The row that, with its divider, covers the position; -1 when none does.
    int Position2Item(int position) const;
    /// No divider follows the last row.
    int GetTotalHeight() const { return count_ == 0 ? 0 : Item2Position(count_) - divider_; }
    int GetScrollLineSize() const { return defaultHeight_ + divider_; }

private:
    int ExtraAbove(int index) const { return extraAbove_.empty() ? 0 : extraAbove_[index]; }

    int defaultHeight_ = 1;
    int divider_ = 0;
    int count_ = 0;
    /// For each row and for the end: how much taller than the default the rows before it are. Empty while none is.
    std::vector<int> extraAbove_;
};

} // namespace mivo::SOUI
