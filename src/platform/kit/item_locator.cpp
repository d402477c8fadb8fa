#include "platform/kit/item_locator.h"

#include <algorithm>
#include <numeric>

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
        for (int later = index + 1; later <= count_; ++later) {
            extraAbove_[later] += growth;
        }
    }
}

int SListViewItemLocator::Position2Item(int position) const {
    if (position < 0 || position >= Item2Position(count_)) {
        return -1;
    }
    int first = 0;
    for (int last = count_ - 1; first < last;) {
        const int middle = std::midpoint(first, last);
        if (Item2Position(middle + 1) <= position) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    return first;
}

} // namespace mivo::SOUI
