#pragma once

#include "platform/kit/adapter.h"
#include "platform/kit/item_markers.h"

namespace mivo::SOUI {

// The indices in these events are places on the screen, which differ from the columns once items were swapped.
struct EventHeaderClick : Event<18000> {
    int index = 0;
};
/// The user is dragging the divider at an item's right edge.
struct EventHeaderItemChanging : Event<18001> {
    int index = 0;
    int width = 0;
};
/// The user has let go of it.
struct EventHeaderItemChanged : Event<18002> {
    int index = 0;
    int width = 0;
};
struct EventHeaderItemSwap : Event<18003> {
    int oldIndex = 0;
    int newIndex = 0;
};
/// Code has added an item or changed a width.
struct EventHeaderRelayout : Event<18004> {};

/// "header": the captions of a list's columns, from the "item" children of "items". The user may click them
/// ("sortHeader"), drag them to another place ("itemSwapEnable") and drag their edges (unless "fixWidth").
class SHeaderCtrl : public SWindow {
public:
    struct Item {
        std::wstring text;
        int width = 0;
        unsigned userData = 0;
        SortFlag sortFlag = SortFlag::kNone;
        /// The item's place when it was added, by which the adapter knows it.
        int column = 0;
        bool visible = true;
    };

    SHeaderCtrl();

    /// From left to right.
    const std::vector<Item>& GetItems() const { return items_; }
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    void AppendItem(Item item);
    void SetItemWidth(int index, int width);
    void SetItemSort(int index, SortFlag flag);
    void SetItemVisible(int index, bool visible);
    /// Without width for a hidden item.
    QRect GetItemRect(int index) const;
    int GetTotalWidth() const;

    bool CreateChildren(pugi::xml_node element) override;
    void UpdateChildrenPosition() override;

protected:
    virtual void DrawItem(QPainter& painter, const QRect& area, int index, int frame) const;
    virtual bool ShowsResizeCursor() const { return true; }

    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Hit {
        int index = -1;
        bool onDivider = false;
    };

    Hit HitTest(int x) const;
    template <class E>
    void FireWidth(int index);
    void MoveItem(int from, int to);

    std::vector<Item> items_;
    SItemMarkers markers_{*this, QAccessible::ColumnHeader};
    SkinPtr itemSkin_;
    SkinPtr sortSkin_; ///< Frame 0 points up, frame 1 down.
    bool fixWidth_ = false;
    bool swapEnabled_ = true;
    bool sortable_ = true;
    int hovered_ = -1;
    Hit pressed_;
};

} // namespace mivo::SOUI
