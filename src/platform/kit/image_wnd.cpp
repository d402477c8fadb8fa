#include "platform/kit/image_wnd.h"

#include <QPainter>

namespace mivo::SOUI {
namespace {

constexpr int kFrameTimer = 1;
constexpr std::chrono::milliseconds kFrameTime{30};
constexpr int kDegreesPerFrame = 10;

} // namespace

SImageWnd::SImageWnd() {
    BindAttribute("iconIndex", iconIndex_);
}

void SGifPlayer::showEvent(QShowEvent*) {
    SetTimer(kFrameTimer, kFrameTime);
}

void SGifPlayer::hideEvent(QHideEvent*) {
    KillTimer(kFrameTimer);
}

void SGifPlayer::OnTimer(int) {
    degrees_ = (degrees_ + kDegreesPerFrame) % 360;
    Invalidate();
}

void SGifPlayer::OnPaint(QPainter& painter) {
    const QPointF center = QRectF(rect()).center();
    painter.translate(center);
    painter.rotate(degrees_);
    painter.translate(-center);
    PaintBackground(painter);
}

} // namespace mivo::SOUI
