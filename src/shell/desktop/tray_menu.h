#pragma once

namespace mivo {

namespace SOUI {
class SMenu;
}

/// The WM_COMMAND ids of the menu that the tray icon and the floating ball share.
enum TrayCommand : int {
    TRAY_OPEN_MAIN = 42,
    TRAY_EXIT = 43,
    TRAY_SHOW_FLOW = 44,
    TRAY_HIDE_FLOW = 45,
};

/// Replaces the menu's items.
void BuildTrayMenu(SOUI::SMenu& menu, bool ballVisible, bool withIcons = true);

} // namespace mivo
