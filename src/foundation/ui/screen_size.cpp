// The one member of CSysInfo that needs the GUI library.

#include <QGuiApplication>
#include <QScreen>

#include "foundation/system/sys_info.h"

namespace mivo {

void CSysInfo::GetScreenSize(int& width, int& height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() * screen->devicePixelRatio() : QSize(0, 0);
    width = size.width();
    height = size.height();
}

} // namespace mivo
