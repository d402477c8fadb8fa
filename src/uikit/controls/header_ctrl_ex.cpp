/*
 * Shares the header's width among its items by weight, and draws dividers between them.
 * CreateChildren takes the weights from the layout's widths, and OnSize applies them whenever the
 * size changes; with no weights the widths are left alone.
 */
#include "uikit/controls/header_ctrl_ex.h"

#include <numeric>

namespace mivo::SOUI {

SHeaderCtrlEx::SHeaderCtrlEx() {
    BindAttribute("matchParent", matchParent_);
    BindAttribute("dividerRight", dividerRight_);
    BindAttribute("dividerSkin", dividerSkin_);
}

bool SHeaderCtrlEx::CreateChildren(pugi::xml_node element) {
    const bool created = SHeaderCtrl::CreateChildren(element);
    if (matchParent_ == 1) {
        // A negative width counts as 0, which keeps the item out of the sharing.
        std::ranges::transform(GetItems(), std::back_inserter(weights_),
                               [](const Item& item) { return std::max(item.width, 0); });
        SetAttribute("fixWidth", "1");
    }
    return created;
}

void SHeaderCtrlEx::OnSize() {
    if (weights_.empty()) {
        return;
    }
    const auto weightOf = [this](int index) {
        const int column = GetItems()[index].column;
        return column < std::ssize(weights_) ? weights_[column] : 0;
    };
    const int sum = std::reduce(weights_.begin(), weights_.end());
    int first = 0;
    // With a sum of 0 there is no weight to find, so the search is skipped and item 0 gets the
    // whole width.
    while (sum > 0 && weightOf(first) == 0) {
        ++first;
    }
    // What the rounding leaves over goes to the first item that has a weight.
    const int width = GetClientRect().width();
    int rest = width;
    for (int index = first + 1; index < GetItemCount(); ++index) {
        if (const int weight = weightOf(index); weight != 0) {
            // Weights 1, 1, 1 and a width of 100 give the later items 33 each, which leaves 34 for
            // the first.
            SetItemWidth(index, width * weight / sum);
            rest -= GetItems()[index].width;
        }
    }
    SetItemWidth(first, rest);
}

void SHeaderCtrlEx::DrawItem(QPainter& painter, const QRect& area, int index, int frame) const {
    QRect rest = area;
    if (dividerSkin_ && index > 0) {
        dividerSkin_->Draw(painter, {area.left(), area.top(), 1, area.height()}, frame);
        // The divider's pixel is taken from the item's area, so the base class does not paint over
        // it.
        rest.adjust(1, 0, 0, 0);
    }
    if (dividerSkin_ && dividerRight_ && index == GetItemCount() - 1) {
        dividerSkin_->Draw(painter, {area.right(), area.top(), 1, area.height()}, frame);
        rest.adjust(0, 0, -1, 0);
    }
    SHeaderCtrl::DrawItem(painter, rest, index, frame);
}

} // namespace mivo::SOUI
