#pragma once

#include <QIcon>
#include <optional>

#include "platform/desktop/tray_icon.h"
#include "platform/kit/menu.h"
#include "platform/kit/window.h"
#include "platform/messages/messages.h"

namespace mivo::SOUI {

class SShellNotifyIcon;

/// The tray icon's hidden window. What the user does at the tray comes here as a message, so that the tray has its
/// answer, and the menu has closed, before the host acts on it.
class CShellNotifyHwnd2 {
public:
    /// A left click on the icon.
    static constexpr MessageId kCallbackMessage = WM_USER + 1111;

    explicit CShellNotifyHwnd2(SShellNotifyIcon& icon);

    WindowHandle GetHwnd() const { return window_.Handle(); }

private:
    MessageResult ProcessMessage(const Message& message);

    SShellNotifyIcon& icon_;
    MessageWindow window_;
};

/// "shellnotifyicon": the tray icon of its host, which takes no room in the layout. A click shows or hides the host,
/// and the menu's commands go to it. "ico" names icons, separated by ";", of which the first that loads is shown;
/// "menu" names the resource that gives the menu its look; "tip" is the icon's tip.
class SShellNotifyIcon : public SWindow {
public:
    SShellNotifyIcon();

protected:
    bool OnCreate() override;
    void OnDestroy() override { tray_.reset(); }
    void OnAttributeChanged() override;

private:
    void LoadIcons(std::string_view names);
    void LoadMenu(std::string_view resource);

    QIcon icon_;
    std::wstring trayTip_;
    CShellNotifyHwnd2 messageWindow_{*this};
    std::unique_ptr<SMenu> menu_;
    std::optional<desktop::TrayIcon> tray_;
};

} // namespace mivo::SOUI
