#include "uikit/controls/mc_adapter_base_ex.h"

#include <algorithm>

namespace mivo::SOUI {

void SMcAdapterBaseEx::ToggleSelect(int index) {
    std::erase(selection_, -1); // "No row" must not be moved along with real ones.
    if (std::erase(selection_, index) == 0) {
        selection_.push_back(index);
    }
}

void SMcAdapterBaseEx::SelectRangeFromLast(int index) {
    if (!selection_.empty()) {
        SelectRange(selection_.back() == -1 ? 0 : selection_.back(), index);
    }
}

bool SMcAdapterBaseEx::IsSelected(int index) const {
    return std::ranges::find(selection_, index) != selection_.end();
}

void SMcAdapterBaseEx::SetAnchor(int index) {
    anchor_ = index;
    SelectRange(index, index);
}

void SMcAdapterBaseEx::SelectToAnchor(int index) {
    if (index == -1) {
        return;
    }
    const int first = selection_.empty() ? -1 : selection_.front();
    if (first == -1 && index >= GetCount() - 1) {
        SelectRange(index, index);
    } else if (anchor_ != -1) {
        SelectRange(anchor_, index);
    } else {
        // Empty space lies below the rows, so a band that starts there meets the last row first.
        SelectRange(first == -1 ? GetCount() - 1 : first, index);
    }
}

void SMcAdapterBaseEx::DropSelected(int index) {
    if (index != -1 && !IsSelected(index) && MoveSelected(index, selection_)) {
        NotifyDataSetChanged();
    }
}

void SMcAdapterBaseEx::SelectRange(int first, int last) {
    selection_ = {first};
    while (selection_.back() != last) {
        selection_.push_back(selection_.back() + (last > first ? 1 : -1));
    }
    NotifyDataSetChanged();
}

} // namespace mivo::SOUI
