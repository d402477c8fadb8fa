#include "platform/kit/caption.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include "platform/kit/host_wnd.h"

namespace mivo::SOUI {

void SCaption::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        SWindow::mousePressEvent(event);
        return;
    }
    grip_ = event->scenePosition().toPoint();
    moving_ = false;
}

void SCaption::mouseMoveEvent(QMouseEvent* event) {
    if (!grip_ || !(event->buttons() & Qt::LeftButton) || window()->isMaximized()) {
        SWindow::mouseMoveEvent(event);
        return;
    }
    moving_ |= (event->scenePosition().toPoint() - *grip_).manhattanLength() >= QApplication::startDragDistance();
    if (!moving_) {
        return;
    }
    // On X11 the window manager's move would miss a release that comes before it has taken the pointer.
    if (QGuiApplication::platformName().startsWith(u"wayland")) {
        window()->windowHandle()->startSystemMove();
    } else {
        window()->move(event->globalPosition().toPoint() - *grip_);
    }
}

void SCaption::mouseReleaseEvent(QMouseEvent* event) {
    grip_.reset();
    SWindow::mouseReleaseEvent(event);
}

void SCaption::mouseDoubleClickEvent(QMouseEvent* event) {
    const SHostWnd* host = GetHost();
    if (host && host->IsResizable() && event->button() == Qt::LeftButton) {
        SendMessage(host->GetHwnd(), {WM_SYSCOMMAND, host->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE});
    } else {
        event->ignore();
    }
}

} // namespace mivo::SOUI
