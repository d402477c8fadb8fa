#pragma once

#include <QPointer>

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// A row of a list view. It takes the attributes of the list's "template", among them "colorHover" and
/// "colorSelected", and is checked while it is selected.
class SItemPanel : public SWindow {
public:
    explicit SItemPanel(int viewType);

    int GetViewType() const { return viewType_; }

    /// Takes its controls out of the window's tab order, where reused rows would stand in any order, for the list to
    /// visit them.
    void CollectTabStops();
    /// Those of them that can take the focus now.
    std::vector<QWidget*> GetTabStops() const;

private:
    void OnPaint(QPainter& painter) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

    int viewType_;
    QColor hoverColor_;
    QColor selectedColor_;
    std::vector<QPointer<QWidget>> tabStops_;
};

} // namespace mivo::SOUI
