#include "platform/kit/item_panel.h"

#include <QPainter>

#include "platform/kit/accessibility.h"

namespace mivo::SOUI {

SItemPanel::SItemPanel(int viewType) : viewType_(viewType) {
    BindAttribute("colorHover", hoverColor_);
    BindAttribute("colorSelected", selectedColor_);
    for (const char* readByTheList : {"itemHeight", "defHeight"}) {
        BindAttribute(readByTheList, [](std::string_view) { return true; });
    }
    SetAccessibleRole(*this, QAccessible::ListItem);
    SetAttribute("float", "1");
}

void SItemPanel::CollectTabStops() {
    for (QWidget* control : findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) != 0) {
            control->setFocusPolicy(static_cast<Qt::FocusPolicy>(control->focusPolicy() & Qt::ClickFocus));
            if (!control->focusProxy()) {
                tabStops_.emplace_back(control);
            }
        }
    }
}

std::vector<QWidget*> SItemPanel::GetTabStops() const {
    std::vector<QWidget*> stops;
    std::ranges::copy_if(tabStops_, std::back_inserter(stops),
                         [](const QWidget* stop) { return stop && stop->isVisible() && stop->isEnabled(); });
    return stops;
}

void SItemPanel::OnPaint(QPainter& painter) {
    if (IsChecked() && selectedColor_.isValid()) {
        painter.fillRect(rect(), selectedColor_);
    } else if (underMouse() && hoverColor_.isValid()) {
        painter.fillRect(rect(), hoverColor_);
    }
    SWindow::OnPaint(painter);
}

} // namespace mivo::SOUI
