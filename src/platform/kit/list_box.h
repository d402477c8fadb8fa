#pragma once

#include "platform/kit/item_markers.h"
#include "platform/kit/panel.h"

namespace mivo::SOUI {

/// The user has selected another item.
struct EventLBSelChanged : Event<12001, "on_listbox_sel_changed"> {
    int oldSel = -1;
    int newSel = -1;
};

/// "listbox": a short list of texts, each with an optional icon, of which one may be selected. A click on an item,
/// Enter and Space fire EventCmd. With "hotTrack" the item under the pointer lights up and a click counts on release.
class SListBox : public SPanel {
public:
    SListBox();

    int GetCount() const { return static_cast<int>(items_.size()); }
    /// Appends when `index` is out of range, and returns the item's index. The selection stays with its item.
    int InsertItem(int index, std::wstring_view text, int image = -1, std::int64_t data = 0);
    void DeleteAll();
    /// Appends an item for each child of `items`, from its "text", "icon" and "data".
    void LoadItems(pugi::xml_node items);

    // An index out of range gives an empty text, or 0.
    std::wstring GetText(int index) const { return HasItem(index) ? items_[index].text : std::wstring(); }
    int GetItemImage(int index) const { return HasItem(index) ? items_[index].image : 0; }
    std::int64_t GetItemData(int index) const { return HasItem(index) ? items_[index].data : 0; }
    bool SetItemData(int index, std::int64_t data);

    int GetCurSel() const { return selected_; }
    /// -1 selects nothing. False for any other index without an item. Fires no event.
    bool SetCurSel(int index);
    void EnsureVisible(int index);
    /// The item at a point, or -1.
    int HitTest(QPoint point) const;
    const SkinPtr& GetIconSkin() const { return iconSkin_; }

    bool CreateChildren(pugi::xml_node element) override;
    void UpdateChildrenPosition() override;

protected:
    struct Picture {
        SkinPtr skin;
        int frame = 0;
    };

    /// What stands at the left of an item that has an image index. `state` is the item skin's frame.
    virtual Picture GetPicture(int image, int /*state*/) const { return {iconSkin_, image}; }
    virtual void DrawItem(QPainter& painter, const QRect& area, int index) const;

    /// Room for every item, with the one of the most characters unabridged.
    QSize MeasureContent(QSize room) const override;
    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Item {
        std::wstring text;
        int image = -1;
        std::int64_t data = 0;
    };

    bool HasItem(int index) const { return index >= 0 && index < GetCount(); }
    int GetPitch() const { return std::max(itemHeight_ + GetLayout().interval, 1); }
    int GetItemsHeight() const { return items_.empty() ? 0 : GetPitch() * GetCount() - GetLayout().interval; }
    QRect GetItemRect(int index) const;
    int GetItemState(int index) const;
    void DrawItemBackground(QPainter& painter, const QRect& area, int index) const;
    void SetHovered(int index);
    void Choose(int index);

    std::vector<Item> items_;
    SItemMarkers markers_{*this, QAccessible::ListItem};
    int selected_ = -1;
    int hovered_ = -1;
    int itemHeight_ = 20;
    bool hotTrack_ = false;
    SkinPtr itemSkin_;
    SkinPtr iconSkin_;
    QColor itemColor_;
    QColor oddItemColor_;
    QColor selectedColor_;
    QColor hotColor_;
    QColor selectedTextColor_;
    QPoint iconOffset_{-1, -1}; ///< In both, -1 stands for "not given".
    QPoint textOffset_{-1, -1};
};

} // namespace mivo::SOUI
