#include "platform/kit/item_locator.h"

#include <algorithm>
#include <ranges>

namespace mivo::SOUI {

void SListViewItemLocator::SetDefaultHeight(int height) {
    defaultHeight_ = std::max(height, 1);
    extraAbove_.clear();
}

void SListViewItemLocator::SetDividerSize(int size) {
    divider_ = std::max(size, 0);
}

void SListViewItemLocator::SetCount(int count) {
    count_ = count;
    if (!extraAbove_.empty()) {
        extraAbove_.resize(count + 1, extraAbove_.back());
    }
}

int SListViewItemLocator::GetItemHeight(int index) const {
    return defaultHeight_ + ExtraAbove(index + 1) - ExtraAbove(index);
}

void SListViewItemLocator::SetItemHeight(int index, int height) {
    if (const int growth = std::max(height, 1) - GetItemHeight(index); growth != 0) {
        extraAbove_.resize(count_ + 1);
        for (int& extra : extraAbove_ | std::views::drop(index + 1)) {
            extra += growth;
        }
    }
}

int SListViewItemLocator::Position2Item(int position) const {
    if (position < 0 || position >= Item2Position(count_)) {
        return -1;
    }
    const auto rows = std::views::iota(0, count_);
    return *std::ranges::partition_point(rows, [&](int index) { return Item2Position(index + 1) <= position; });
}

} // namespace mivo::SOUI
