#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "caption": dragging it moves the host window; a double click maximises or restores a resizable one.
class SCaption : public SWindow {
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> grip_; ///< Where the button went down, in the host window.
    bool moving_ = false;
};

} // namespace mivo::SOUI
