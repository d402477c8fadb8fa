#pragma once

#include <functional>
#include <memory>
#include <string>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace mivo::desktop {

/// An icon in the desktop's tray for as long as this object lives. Where there is no tray it waits for one, and it
/// comes back when the tray is restarted. UI thread.
class TrayIcon {
public:
    TrayIcon(const QIcon& icon, const std::wstring& tip, std::function<void()> onClick);
    ~TrayIcon();

    void SetIcon(const QIcon& icon);
    void SetTip(const std::wstring& tip);
    /// What a right click shows; null for nothing. Some trays draw the menu themselves, so it is handed over ahead of
    /// time and must stay alive.
    void SetMenu(QMenu* menu);

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace mivo::desktop
