/*
 * Reshapes the base combo box in its layout, painting and reaction to a choice. Text and icon are
 * both placed from GetIconRect, so they stay clear of each other, while the drop-down takes the
 * place that the base class finds, widened and shifted by attributes. A choice in the list passes
 * through the base class first and is then announced with the old and the new index.
 */
#include "uikit/controls/combo_box_ex.h"

#include <QPointer>
#include <QWheelEvent>

#include "uikit/windows/mgr_tooltip.h"

namespace mivo::SOUI {
namespace {

/// The drop-down that shows the items' tips in the program's own tooltip.
class SDropDownWndEx_ComboBox : public SDropDownWnd {
public:
    using SDropDownWnd::SDropDownWnd;

private:
    void showEvent(QShowEvent* /*event*/) override {
        // The unchecked cast needs an SComboBoxEx as parent, which holds because only that class's
        // constructor names this window.
        if (static_cast<const SComboBoxEx*>(parentWidget())->HasOwnToolTip()) {
            SetToolTip(std::make_unique<SMgrTooltip>());
        }
    }
};

} // namespace

SComboBoxEx::SComboBoxEx() : SComboBox("listboxEx", kWrapContent, MakeDropDown<SDropDownWndEx_ComboBox>) {
    BindAttribute("cusToolTip", ownToolTip_);
    BindAttribute("dropDwonOffsetX", dropOffset_.rx());
    BindAttribute("dropDwonOffsetY", dropOffset_.ry());
    BindAttribute("dropDwonMinWidth", dropMinWidth_);
    BindAttribute("dropDwonWrapContent", dropWrapsContent_);
    BindAttribute("canWheel", canWheel_);
    BindAttribute("x-offset", textOffset_.rx());
    BindAttribute("y-offset", textOffset_.ry());
    BindAttribute("spacing", spacing_);
}

QRect SComboBoxEx::GetIconRect() const {
    const SkinPtr& icons = GetList().GetIconSkin();
    // Without an icon skin the width is 0, and the text is not pushed aside.
    const QSize size = icons ? icons->GetSkinSize() : QSize(0, 0);
    const QRect content = GetContentRect();
    return {content.topLeft() + QPoint(0, (content.height() - size.height()) / 2), size};
}

QRect SComboBoxEx::GetTextRect() const {
    return SComboBox::GetTextRect().adjusted(GetIconRect().width() + textOffset_.x(), textOffset_.y(), -spacing_, 0);
}

SDropDownWnd::Place SComboBoxEx::GetDropDownPlace() const {
    auto [rect, below] = SComboBox::GetDropDownPlace();
    // The widest wins: a box of 100 with a minimum of 150 and a wrapped list of 180 gives 180.
    rect.setWidth(std::max({rect.width(), dropMinWidth_, dropWrapsContent_ ? GetList().GetDesiredSize().width() : 0}));
    const QMargins& border = GetList().GetStyle().margin;
    rect.adjust(-border.left(), 0, border.right(), 0);
    // A positive y offset moves the list away from the box, down when it opens below and up when
    // it opens above.
    return {rect.translated(dropOffset_.x(), below ? dropOffset_.y() : -dropOffset_.y()), below};
}

void SComboBoxEx::OnListSelChanged(const EventLBSelChanged& change) {
    EventCBSelChanging chosen;
    chosen.oldSel = change.oldSel;
    chosen.newSel = change.newSel;
    // A handler that the base class calls may destroy this box, so the second event is fired only
    // if it still exists.
    const QPointer<SComboBoxEx> alive(this);
    SComboBox::OnListSelChanged(change);
    if (alive) {
        FireEvent(chosen);
    }
}

void SComboBoxEx::OnPaint(QPainter& painter) {
    SComboBox::OnPaint(painter);
    const int image = GetList().GetItemImage(GetCurSel());
    if (const SkinPtr& icons = GetList().GetIconSkin(); icons && GetCurSel() >= 0 && image != -1 && !HasEdit()) {
        icons->Draw(painter, GetIconRect(), image);
    }
}

void SComboBoxEx::wheelEvent(QWheelEvent* event) {
    if (canWheel_) {
        SComboBox::wheelEvent(event);
    }
}

} // namespace mivo::SOUI
