#include "uikit/windows/caption_ex.h"

#include <QMouseEvent>

namespace mivo::SOUI {

void SCaptionEx::mousePressEvent(QMouseEvent* event) {
    if (mode_ == Mode::kMoveHost) {
        SCaption::mousePressEvent(event);
    } else if (mode_ == Mode::kMoveSelf && event->button() == Qt::LeftButton) {
        lastPoint_ = event->scenePosition().toPoint();
    }
}

void SCaptionEx::mouseMoveEvent(QMouseEvent* event) {
    if (mode_ == Mode::kMoveHost) {
        SCaption::mouseMoveEvent(event);
    } else if (lastPoint_) {
        const QPoint point = event->scenePosition().toPoint();
        SetAttribute("float", "1"); // Or the next layout would put it back.
        Move(geometry().translated(point - *std::exchange(lastPoint_, point)));
    }
}

void SCaptionEx::mouseReleaseEvent(QMouseEvent* event) {
    lastPoint_.reset();
    if (mode_ == Mode::kMoveHost) {
        SCaption::mouseReleaseEvent(event);
    }
}

void SCaptionEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (mode_ == Mode::kMoveHost) {
        SCaption::mouseDoubleClickEvent(event);
    }
}

} // namespace mivo::SOUI
