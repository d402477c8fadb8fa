#pragma once

#include "platform/kit/caption.h"

namespace mivo::SOUI {

/// "captionex": a caption area that drags its host window or, if told to, itself.
class SCaptionEx : public SCaption {
public:
    enum class Mode { kMoveSelf, kMoveHost, kInert };

    void SetMode(Mode mode) { mode_ = mode; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Mode mode_ = Mode::kMoveHost;
    std::optional<QPoint> lastPoint_; ///< In the host, while the control drags itself.
};

} // namespace mivo::SOUI
