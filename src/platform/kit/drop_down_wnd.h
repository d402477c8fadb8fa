#pragma once

#include <QPropertyAnimation>

#include "platform/kit/tool_tip.h"
#include "platform/kit/window.h"

namespace mivo::SOUI {

/// The pop-up of a combo box or a date picker. Its child fills it and has the keyboard while it is open, and its
/// events go to the owner. Escape, Tab or a click outside closes it. "offset-x" and "offset-y" shift it.
class SDropDownWnd : public SWindow {
public:
    struct Place {
        QRect rect;
        bool below = true;
    };

    explicit SDropDownWnd(SWindow& owner);

    /// True for Space, F4 and Alt+Down.
    static bool IsOpeningKey(const QKeyEvent& event);

    /// Under the owner and flush with its left edge; above it when the screen ends too soon.
    Place FindPlace(QSize size) const;
    void Open(const QRect& screenRect, std::chrono::milliseconds fadeTime = {});
    void Close() { hide(); }
    bool IsOpen() const { return isVisible(); }
    /// Shows the tips of what it holds, until it closes.
    void SetToolTip(std::unique_ptr<IToolTip> toolTip);

    void UpdateChildrenPosition() override;

private:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    SWindow& control_;
    QPoint shift_;
    QPropertyAnimation fade_{this, "windowOpacity"};
    std::unique_ptr<SToolTipDriver> toolTip_;
};

} // namespace mivo::SOUI
