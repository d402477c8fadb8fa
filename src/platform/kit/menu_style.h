#pragma once

#include <QColor>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "platform/kit/values.h"

namespace mivo::SOUI {

/// What a menu's attributes say of its look. Sizes are in layout units.
struct MenuLook {
    int itemHeight = 32;
    /// Behind each item, its hover frame behind the selected one. Without it the palette's tint marks that.
    SkinPtr itemSkin;
    QSize iconSize{16, 16};
    /// From an item's left edge to its icon.
    int iconMargin = 8;
    /// From the icon to the text, or from the icon margin in a menu without icons.
    int textMargin = 16;
    /// Invalid: the palette's.
    QColor text;
    /// Invalid: that of the other items.
    QColor selectedText;
    /// Of the text across the item. Centred text keeps the same distance from both edges.
    Qt::Alignment textAlignment = Qt::AlignLeft;
};

/// Draws a menu's panel and items by its look, in place of the platform's style.
class MenuStyle final : public QProxyStyle {
public:
    explicit MenuStyle(MenuLook look);

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    void DrawItem(const QStyleOptionMenuItem& item, QPainter& painter) const;

    MenuLook look_;
};

} // namespace mivo::SOUI
