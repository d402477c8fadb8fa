/*
 * Owns one QSystemTrayIcon: the constructor connects the click and shows the icon, and the setters
 * hand their values straight to it.
 */
#include "platform/desktop/tray_icon.h"

#include <QSystemTrayIcon>

namespace mivo::desktop {

TrayIcon::TrayIcon(const QIcon& icon, const std::wstring& tip, std::function<void()> onClick)
    : icon_(std::make_unique<QSystemTrayIcon>(icon)) {
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [onClick = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                         // Only a plain click counts; double clicks, middle clicks and requests
                         // for the context menu also arrive here and are dropped.
                         if (reason == QSystemTrayIcon::Trigger) {
                             onClick();
                         }
                     });
    SetTip(tip);
    icon_->show();
}

// Defined here because the header only declares QSystemTrayIcon, and the unique_ptr needs the
// complete type to delete it.
TrayIcon::~TrayIcon() = default;

void TrayIcon::SetIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void TrayIcon::SetTip(const std::wstring& tip) {
    icon_->setToolTip(QString::fromStdWString(tip));
}

void TrayIcon::SetMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

} // namespace mivo::desktop
