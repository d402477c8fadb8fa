#include "platform/kit/list_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "platform/kit/accessibility.h"
#include "platform/kit/navigation.h"
#include "platform/kit/resource_manager.h"

namespace mivo::SOUI {

SListBox::SListBox() {
    BindAttribute("itemHeight", itemHeight_);
    BindAttribute("hotTrack", hotTrack_);
    BindAttribute("itemSkin", itemSkin_);
    BindAttribute("iconSkin", iconSkin_);
    BindAttribute("colorItemBkgnd", itemColor_);
    BindAttribute("colorItemBkgnd2", oddItemColor_);
    BindAttribute("colorItemSelBkgnd", selectedColor_);
    BindAttribute("colorItemHotBkgnd", hotColor_);
    BindAttribute("colorSelText", selectedTextColor_);
    BindAttribute("icon-x", iconOffset_.rx());
    BindAttribute("icon-y", iconOffset_.ry());
    BindAttribute("text-x", textOffset_.rx());
    BindAttribute("text-y", textOffset_.ry());
    SetAccessibleRole(*this, QAccessible::List);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

int SListBox::InsertItem(int index, std::wstring_view text, int image, std::int64_t data) {
    index = HasItem(index) ? index : GetCount();
    items_.insert(items_.begin() + index, {std::wstring(text), image, data});
    selected_ += selected_ >= index ? 1 : 0;
    RequestRelayout();
    update();
    return index;
}

void SListBox::DeleteAll() {
    items_.clear();
    selected_ = hovered_ = -1;
    RequestRelayout();
    update();
}

void SListBox::LoadItems(pugi::xml_node items) {
    for (const pugi::xml_node item : items.children("item")) {
        InsertItem(-1, TranslateText(item.attribute("text").value()), item.attribute("icon").as_int(),
                   item.attribute("data").as_llong());
    }
}

bool SListBox::CreateChildren(pugi::xml_node element) {
    LoadItems(FindXmlChild(element, "items"));
    return true;
}

bool SListBox::SetItemData(int index, std::int64_t data) {
    if (HasItem(index)) {
        items_[index].data = data;
    }
    return HasItem(index);
}

bool SListBox::SetCurSel(int index) {
    if (index != -1 && !HasItem(index)) {
        return false;
    }
    selected_ = index;
    hovered_ = -1;
    RequestRelayout();
    update();
    return true;
}

void SListBox::EnsureVisible(int index) {
    UpdateLayout();
    ScrollIntoView(std::max(index, 0) * GetPitch(), itemHeight_);
}

QRect SListBox::GetItemRect(int index) const {
    const QRect area = GetContentRect();
    return {area.left(), area.top() + index * GetPitch() - GetScrollPos(Qt::Vertical), area.width(), itemHeight_};
}

int SListBox::HitTest(QPoint point) const {
    const int index = (point.y() - GetItemRect(0).top()) / GetPitch();
    return HasItem(index) && (GetItemRect(index) & GetContentRect()).contains(point) ? index : -1;
}

QSize SListBox::MeasureContent(QSize) const {
    const auto longest = std::ranges::max_element(items_, {}, [](const Item& item) { return item.text.size(); });
    const QString text = longest == items_.end() ? QString() : ToQString(longest->text);
    const SkinPtr picture = GetPicture(0, kFrameNormal).skin;
    return {(picture ? picture->GetSkinSize().width() : 0) + std::max(iconOffset_.x(), 0) +
                std::max(textOffset_.x(), 0) + MeasureText(text, font(), {}, kUnbounded).width(),
            GetItemsHeight()};
}

void SListBox::UpdateChildrenPosition() {
    FitScrollBars(GetContentRect(), {0, GetItemsHeight()});
    std::vector<SItemMarkers::Item> shown;
    shown.reserve(items_.size());
    for (int index = 0; index < GetCount(); ++index) {
        shown.push_back({items_[index].text, GetItemRect(index) & GetContentRect(), index == selected_});
    }
    markers_.Update(shown);
}

void SListBox::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    QPainterPath area;
    area.addRoundedRect(GetContentRect(), GetStyle().round, GetStyle().round);
    painter.setClipPath(area);
    for (int index = 0; index < GetCount(); ++index) {
        if (const QRect place = GetItemRect(index); place.intersects(rect())) {
            DrawItem(painter, place, index);
        }
    }
    painter.setClipping(false);
    PaintFocus(painter, rect());
}

int SListBox::GetItemState(int index) const {
    return index == selected_ ? kFramePushed : hotTrack_ && index == hovered_ ? kFrameHover : kFrameNormal;
}

void SListBox::DrawItemBackground(QPainter& painter, const QRect& area, int index) const {
    const int state = GetItemState(index);
    QColor color = index % 2 == 1 && oddItemColor_.isValid() ? oddItemColor_ : itemColor_;
    if (const QColor& marked = state == kFramePushed ? selectedColor_ : hotColor_;
        state != kFrameNormal && !itemSkin_ && marked.isValid()) {
        color = marked;
    }
    if (color.isValid()) {
        painter.fillRect(area, color);
    }
    if (itemSkin_) {
        itemSkin_->Draw(painter, area, state);
    }
}

void SListBox::DrawItem(QPainter& painter, const QRect& area, int index) const {
    DrawItemBackground(painter, area, index);
    const Item& item = items_[index];
    const int state = GetItemState(index);
    QRect textArea = area;
    if (const Picture picture = GetPicture(item.image, state); item.image != -1 && picture.skin) {
        const QSize size = picture.skin->GetSkinSize();
        const int top = iconOffset_.y() >= 0 ? iconOffset_.y() : std::max((itemHeight_ - size.height()) / 2, 0);
        const QRect place(area.topLeft() + QPoint(std::max(iconOffset_.x(), 0), top), size);
        picture.skin->Draw(painter, place, picture.frame);
        textArea.setLeft(place.left() + place.width());
    }
    TextFormat format = GetStyle().textFormat;
    format.multiLines = false;
    if (textOffset_.x() >= 0) {
        textArea.setLeft(area.left() + textOffset_.x());
    }
    if (textOffset_.y() >= 0) {
        textArea.setTop(area.top() + textOffset_.y());
        format.alignment = (format.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    const bool marked = state != kFrameNormal && selectedTextColor_.isValid();
    painter.setPen(!IsEnabled() ? GetTextColor(kFrameDisabled)
                   : marked     ? selectedTextColor_
                                : GetTextColor(kFrameNormal));
    DrawText(painter, textArea, ToQString(item.text), format);
}

void SListBox::SetHovered(int index) {
    if (std::exchange(hovered_, index) != index) {
        update();
    }
}

void SListBox::Choose(int index) {
    EventLBSelChanged changed;
    changed.oldSel = selected_;
    changed.newSel = index;
    SetCurSel(index);
    EnsureVisible(index);
    if (changed.newSel != changed.oldSel) {
        FireEvent(changed);
    }
}

void SListBox::mousePressEvent(QMouseEvent* event) {
    if (const int index = HitTest(event->position().toPoint());
        index >= 0 && !hotTrack_ && event->button() == Qt::LeftButton) {
        Choose(index);
    }
}

void SListBox::mouseMoveEvent(QMouseEvent* event) {
    SetHovered(HitTest(event->position().toPoint()));
}

void SListBox::mouseReleaseEvent(QMouseEvent* event) {
    const int index = HitTest(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton) {
        return;
    }
    const QPointer<SListBox> alive(this);
    if (hotTrack_) {
        Choose(index);
    }
    if (alive) {
        FireCommand();
    }
}

void SListBox::leaveEvent(QEvent*) {
    SetHovered(-1);
}

void SListBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (const auto target = NavigateByKey(key, selected_, GetCount(), GetContentRect().height() / GetPitch())) {
        Choose(*target);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        FireCommand();
    } else {
        event->ignore();
    }
}

} // namespace mivo::SOUI
