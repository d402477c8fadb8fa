#include "platform/kit/header_ctrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/kit/resource_manager.h"

namespace mivo::SOUI {
namespace {

constexpr int kDefaultWidth = 50;
constexpr int kDividerReach = 3;
constexpr int kNarrowest = 4 * kDividerReach;
constexpr int kSortMarkGap = 4;

int ShownWidth(const SHeaderCtrl::Item& item) {
    return item.visible ? item.width : 0;
}

} // namespace

SHeaderCtrl::SHeaderCtrl() {
    BindAttribute("itemSkin", itemSkin_);
    BindAttribute("sortSkin", sortSkin_);
    BindAttribute("fixWidth", fixWidth_);
    BindAttribute("itemSwapEnable", swapEnabled_);
    BindAttribute("sortHeader", sortable_);
    setMouseTracking(true);
}

bool SHeaderCtrl::CreateChildren(pugi::xml_node element) {
    const pugi::xml_node items = FindXmlChild(element, "items");
    for (const pugi::xml_node item : items.children("item")) {
        const unsigned sortFlag =
            std::min(item.attribute("sortFlag").as_uint(), static_cast<unsigned>(SortFlag::kDown));
        AppendItem({TranslateText(Trimmed(item.child_value())), item.attribute("width").as_int(kDefaultWidth),
                    item.attribute("userData").as_uint(), static_cast<SortFlag>(sortFlag)});
    }
    return !items.empty();
}

void SHeaderCtrl::AppendItem(Item item) {
    item.column = GetItemCount();
    items_.push_back(item);
    SetItemWidth(item.column, item.width);
}

void SHeaderCtrl::SetItemWidth(int index, int width) {
    items_.at(index).width = width;
    RequestRelayout();
    update();
    EventHeaderRelayout changed;
    FireEvent(changed);
}

void SHeaderCtrl::SetItemSort(int index, SortFlag flag) {
    items_.at(index).sortFlag = flag;
    update();
}

void SHeaderCtrl::SetItemVisible(int index, bool visible) {
    if (std::exchange(items_.at(index).visible, visible) != visible) {
        SetItemWidth(index, items_[index].width);
    }
}

QRect SHeaderCtrl::GetItemRect(int index) const {
    QRect place = GetClientRect();
    for (int before = 0; before < index; ++before) {
        place.translate(ShownWidth(items_.at(before)), 0);
    }
    place.setWidth(ShownWidth(items_.at(index)));
    return place;
}

int SHeaderCtrl::GetTotalWidth() const {
    int total = 0;
    for (const Item& item : items_) {
        total += ShownWidth(item);
    }
    return total;
}

void SHeaderCtrl::UpdateChildrenPosition() {
    std::vector<SItemMarkers::Item> shown;
    shown.reserve(items_.size());
    for (int index = 0; index < GetItemCount(); ++index) {
        shown.push_back({items_[index].text, GetItemRect(index)});
    }
    markers_.Update(shown);
}

void SHeaderCtrl::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    const bool responds = sortable_ || swapEnabled_;
    for (int index = 0; index < GetItemCount(); ++index) {
        const bool pushed = index == pressed_.index && !pressed_.onDivider;
        const int frame = !responds           ? kFrameNormal
                          : pushed            ? kFramePushed
                          : index == hovered_ ? kFrameHover
                                              : kFrameNormal;
        if (const QRect place = GetItemRect(index); !place.isEmpty()) {
            DrawItem(painter, place, index, frame);
        }
    }
    if (itemSkin_) {
        itemSkin_->Draw(painter, GetClientRect().adjusted(GetTotalWidth(), 0, 0, 0));
    }
}

void SHeaderCtrl::DrawItem(QPainter& painter, const QRect& area, int index, int frame) const {
    const Item& item = items_[index];
    if (itemSkin_) {
        itemSkin_->Draw(painter, area, frame);
    }
    DrawText(painter, area - GetStyle().padding, ToQString(item.text), GetStyle().textFormat);
    if (sortSkin_ && item.sortFlag != SortFlag::kNone) {
        const int left = area.width() - sortSkin_->GetSkinSize().width() - kSortMarkGap;
        sortSkin_->Draw(painter, area.adjusted(left, 0, -kSortMarkGap, 0), item.sortFlag == SortFlag::kUp ? 0 : 1);
    }
}

SHeaderCtrl::Hit SHeaderCtrl::HitTest(int x) const {
    for (int index = 0; index < GetItemCount(); ++index) {
        const QRect place = GetItemRect(index);
        const bool onDivider = !fixWidth_ && std::abs(x - place.right()) <= kDividerReach;
        if (!place.isEmpty() && (onDivider || (x >= place.left() && x <= place.right()))) {
            return {index, onDivider};
        }
    }
    return {};
}

template <class E>
void SHeaderCtrl::FireWidth(int index) {
    E event;
    event.index = index;
    event.width = items_[index].width;
    FireEvent(event);
}

void SHeaderCtrl::MoveItem(int from, int to) {
    const Item item = items_[from];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
    RequestRelayout();
    EventHeaderItemSwap swapped;
    swapped.oldIndex = from;
    swapped.newIndex = to;
    FireEvent(swapped);
}

void SHeaderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = HitTest(event->position().toPoint().x());
        update();
    }
}

void SHeaderCtrl::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    update();
    if (pressed_.onDivider) {
        items_[pressed_.index].width = std::max(x - GetItemRect(pressed_.index).left(), kNarrowest);
        RequestRelayout();
        FireWidth<EventHeaderItemChanging>(pressed_.index);
        return;
    }
    const Hit hit = HitTest(x);
    hovered_ = hit.index;
    setCursor(hit.onDivider && ShowsResizeCursor() ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void SHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_.index < 0) {
        return;
    }
    const Hit pressed = std::exchange(pressed_, {});
    const int target = HitTest(event->position().toPoint().x()).index;
    update();
    if (pressed.onDivider) {
        FireWidth<EventHeaderItemChanged>(pressed.index);
    } else if (target == pressed.index && sortable_) {
        EventHeaderClick clicked;
        clicked.index = target;
        FireEvent(clicked);
    } else if (target != pressed.index && target >= 0 && swapEnabled_) {
        MoveItem(pressed.index, target);
    }
}

void SHeaderCtrl::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

} // namespace mivo::SOUI
