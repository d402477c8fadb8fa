#include "platform/kit/root_window.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <span>

#include "platform/kit/compositor.h"
#include "platform/kit/host_wnd.h"
#include "platform/kit/navigation.h"

namespace mivo::SOUI {
namespace {

/// How far inside the visible edge the window can still be resized.
constexpr int kGripWidth = 4;

constexpr QRgb kOpaque = 0xFF000000;
constexpr QRgb kClear = 0;

/// The skin, with every pixel that shows anything made opaque.
QImage VisiblePart(const QImage& skin) {
    QImage visible = skin.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < visible.height(); ++y) {
        const std::span line(reinterpret_cast<QRgb*>(visible.scanLine(y)), static_cast<std::size_t>(visible.width()));
        std::ranges::transform(line, line.begin(), [](QRgb pixel) { return qAlpha(pixel) > 0 ? kOpaque : kClear; });
    }
    return visible;
}

Qt::CursorShape CursorFor(Qt::Edges edges) {
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        return Qt::SizeFDiagCursor;
    }
    const bool sideways = edges.testAnyFlags(Qt::LeftEdge | Qt::RightEdge);
    if (edges.testAnyFlags(Qt::TopEdge | Qt::BottomEdge)) {
        return sideways ? Qt::SizeBDiagCursor : Qt::SizeVerCursor;
    }
    return sideways ? Qt::SizeHorCursor : Qt::ArrowCursor;
}

} // namespace

SRootWindow::SRootWindow(SHostWnd& host) : hostWnd_(host) {
    // The root holds the focus while no control does; otherwise Qt would hand it to the first button.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover);
    Style().drawFocusRect = false;
}

void SRootWindow::FollowOwner() {
    const QWidget* owner = hostWnd_.GetVisibleOwner();
    if (isWindow() && windowHandle()) {
        windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    }
}

void SRootWindow::Retire() {
    hide();
    if (!isWindow()) {
        setParent(nullptr);
    }
}

bool SRootWindow::event(QEvent* event) {
    const bool handled = SWindow::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (isWindow() && !event->spontaneous()) {
            FollowOwner();
            UpdateShape();
            if (!focusWidget()) {
                setFocus();
            }
        }
        break;
    case QEvent::WindowStateChange:
        DropShadowWhileMaximized();
        [[fallthrough]];
    case QEvent::Resize:
        UpdateShape();
        ReportSize();
        [[fallthrough]];
    case QEvent::Move:
        SendMessage(hostWnd_.GetHwnd(), {WM_WINDOWPOSCHANGED});
        break;
    case QEvent::WindowActivate: // The compositor may have come or gone.
        UpdateShape();
        break;
    case QEvent::HoverMove:
        if (hostWnd_.IsResizable()) {
            setCursor(CursorFor(EdgesAt(static_cast<QHoverEvent*>(event)->position().toPoint())));
        }
        break;
    default:
        break;
    }
    return handled;
}

void SRootWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    PostMessage(hostWnd_.GetHwnd(), {WM_CLOSE});
}

void SRootWindow::keyPressEvent(QKeyEvent* event) {
    // A key that is held down must not answer the next dialog as well.
    if (event->isAutoRepeat()) {
        return;
    }
    if (!TranslateAccelerator(ToAccelerator(*event)) && event->key() == Qt::Key_Escape) {
        hostWnd_.OnEscape();
    }
}

void SRootWindow::mousePressEvent(QMouseEvent* event) {
    if (const Qt::Edges edges = EdgesAt(event->position().toPoint()); edges && event->button() == Qt::LeftButton) {
        windowHandle()->startSystemResize(edges);
    }
}

void SRootWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && hostWnd_.IsWindowEnabled()) {
        PostMessage(hostWnd_.GetHwnd(), {WM_RBUTTONUP});
    }
}

void SRootWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        PostMessage(hostWnd_.GetHwnd(), {WM_LBUTTONDBLCLK});
    }
}

void SRootWindow::OnLayoutTree() {
    if (!hostWnd_.IsResizable()) {
        hostWnd_.Resize(hostWnd_.GetLayoutSize());
    }
    SWindow::OnLayoutTree();
}

void SRootWindow::OnAttributeChanged() {
    UpdateShape();
}

void SRootWindow::OnPaint(QPainter& painter) {
    if (cutToOpaque_) {
        painter.fillRect(rect(), palette().mid()); // Under the soft pixels of rounded corners.
    }
    if (restoredPadding_ && GetStyle().skin) {
        GetStyle().skin->Draw(painter, rect() + *restoredPadding_ * 2); // Its shadow and corners fall outside.
    } else {
        SWindow::OnPaint(painter);
    }
}

void SRootWindow::DropShadowWhileMaximized() {
    if (!hostWnd_.IsTranslucent() || isMaximized() == restoredPadding_.has_value()) {
        return;
    }
    if (isMaximized()) {
        restoredPadding_ = std::exchange(Style().padding, {});
    } else {
        Style().padding = *std::exchange(restoredPadding_, std::nullopt);
    }
    RequestRelayout();
    update();
}

/// Without a compositor the window is cut to the opaque part of its skin. With one, only what the skin leaves clear is
/// cut away, so that a click beside a shadow reaches the window below, as it seems to.
void SRootWindow::UpdateShape() {
    if (!isWindow() || !windowHandle() || !hostWnd_.IsTranslucent()) {
        return;
    }
    cutToOpaque_ = false;
    if (!GetStyle().skin || isMaximized()) {
        clearMask();
        return;
    }
    const QImage skin = GetStyle().skin->ToPixmap(size(), 1).toImage();
    cutToOpaque_ = !IsCompositorRunning();
    const QImage shown = cutToOpaque_ ? skin : VisiblePart(skin);
    setMask(QBitmap::fromImage(shown.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void SRootWindow::ReportSize() {
    SendMessage(hostWnd_.GetHwnd(), {WM_SIZE, isMinimized()   ? SIZE_MINIMIZED
                                              : isMaximized() ? SIZE_MAXIMIZED
                                                              : SIZE_RESTORED});
}

Qt::Edges SRootWindow::EdgesAt(QPoint point) const {
    Qt::Edges edges;
    if (hostWnd_.IsResizable() && !isMaximized()) {
        const QRect inner = GetContentRect() - (QMargins() + kGripWidth);
        edges.setFlag(Qt::LeftEdge, point.x() < inner.left()).setFlag(Qt::RightEdge, point.x() > inner.right());
        edges.setFlag(Qt::TopEdge, point.y() < inner.top()).setFlag(Qt::BottomEdge, point.y() > inner.bottom());
    }
    return edges;
}

} // namespace mivo::SOUI
