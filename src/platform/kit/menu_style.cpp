/*
 * Replaces the parts of the Fusion style that a QMenu uses and hands other requests on to it. The
 * menu asks pixelMetric and sizeFromContents for its layout, then paints its panel and frame
 * through drawPrimitive and its items through drawControl, which leads to DrawItem.
 * sizeFromContents and DrawItem step through the same columns (icon margin, icon, text margin,
 * text), so a change to one needs the same change in the other.
 */
#include "platform/kit/menu_style.h"

#include <QPainter>

#include "platform/kit/skin.h"

namespace mivo::SOUI {
namespace {

constexpr int kPanelBorder = 1;
constexpr int kPanelPadding = 4;
constexpr int kTextRightMargin = 24;
// Odd, so that the line of one pixel has four above and four below it.
constexpr int kSeparatorHeight = 9;
constexpr int kSeparatorInset = 8;
constexpr qreal kSelectionRadius = 4;

bool IsSeparator(const QStyleOptionMenuItem& item) {
    return item.menuItemType == QStyleOptionMenuItem::Separator;
}

} // namespace

MenuStyle::MenuStyle(MenuLook look) : QProxyStyle(QStringLiteral("Fusion")), look_(std::move(look)) {}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
        return kPanelBorder;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return kPanelPadding;
    case PM_SmallIconSize:
        // The metric is a single number, so the width stands for the icon; DrawItem uses the full
        // size.
        return look_.iconSize.width();
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

/// `contents` is the text's size, or the icon's where that is taller.
QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                  const QWidget* widget) const {
    // Gives null for an option of another type, which then goes to the base style.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item) {
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }
    if (IsSeparator(*item)) {
        return {contents.width(), kSeparatorHeight};
    }
    // maxIconWidth covers the whole menu, so items without an icon keep the column and the texts
    // line up. With the default look, a text 100 wide takes 8 + 16 + 16 + 100 + 24 = 164, or 148
    // in a menu without icons.
    const int icon = item->maxIconWidth > 0 ? look_.iconSize.width() : 0;
    return {look_.iconMargin + icon + look_.textMargin + contents.width() + kTextRightMargin,
            std::max(look_.itemHeight, contents.height())};
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, option->palette.base());
    } else if (element == PE_FrameMenu) {
        painter->save();
        painter->setPen(option->palette.mid().color());
        painter->setBrush(Qt::NoBrush);
        // A pen one pixel wide draws one pixel past the rectangle's width and height. Less 1, the
        // frame of a panel 100 wide covers pixels 0 to 99.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    } else {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // DrawItem leaves its pen, brush, font and render hint set, hence the save and restore.
    // CE_MenuEmptyArea matches neither branch, since the panel's fill already covers that area.
    if (element == CE_MenuItem && item) {
        painter->save();
        DrawItem(*item, *painter);
        painter->restore();
    } else if (element != CE_MenuEmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void MenuStyle::DrawItem(const QStyleOptionMenuItem& item, QPainter& painter) const {
    const QRect& area = item.rect;
    if (IsSeparator(item)) {
        painter.fillRect(area.left() + kSeparatorInset, area.center().y(), area.width() - 2 * kSeparatorInset, 1,
                         item.palette.mid());
        return;
    }
    const bool enabled = (item.state & State_Enabled) != 0;
    // A disabled item can be the current one in Qt, but it gets no highlight here.
    const bool selected = enabled && (item.state & State_Selected) != 0;
    if (look_.itemSkin) {
        look_.itemSkin->Draw(painter, area, !enabled ? kFrameDisabled : selected ? kFrameHover : kFrameNormal);
    } else if (selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(item.palette.alternateBase());
        painter.drawRoundedRect(area, kSelectionRadius, kSelectionRadius);
    }

    int x = area.left() + look_.iconMargin;
    if (item.maxIconWidth > 0) {
        const QRect column(x, area.top(), look_.iconSize.width(), area.height());
        // Centres the icon in its column: one 16 high in an item 32 high has 8 above and below.
        const QRect place = alignedRect(Qt::LeftToRight, Qt::AlignCenter, look_.iconSize, column);
        item.icon.paint(&painter, place, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        x += look_.iconSize.width();
    }
    x += look_.textMargin;

    const QColor normal = look_.text.isValid() ? look_.text : item.palette.text().color();
    const QColor highlighted = look_.selectedText.isValid() ? look_.selectedText : normal;
    painter.setPen(!enabled ? item.palette.color(QPalette::Disabled, QPalette::Text) : selected ? highlighted : normal);
    painter.setFont(item.font);
    // Centred text gives up as much on the right as the columns take on the left. In an item from
    // 0 to 199 with text starting at 40, right is 199 - 40 = 159, so the text is centred in the
    // 119 pixels from 40.
    const int right = look_.textAlignment == Qt::AlignHCenter ? area.right() - (x - area.left()) : area.right();
    // TextShowMnemonic turns the "&&" from SMenu::AppendItem back into one &. What follows a tab,
    // where Qt keeps the shortcut, is not drawn.
    painter.drawText(QRect(x, area.top(), right - x, area.height()),
                     look_.textAlignment | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                     item.text.section(u'\t', 0, 0));
}

} // namespace mivo::SOUI
