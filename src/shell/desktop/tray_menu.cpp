/*
 * Fills the menu with three items, the first of which offers the opposite of the ball's present
 * state.
 */
#include "shell/desktop/tray_menu.h"

#include "platform/kit/menu.h"
#include "platform/kit/translator.h"

namespace mivo {

void BuildTrayMenu(SOUI::SMenu& menu, bool ballVisible, bool withIcons) {
    menu.GetQMenu().clear();
    // Hide and show share place 0, open takes 1 and exit 2. Without icons each item gets -1.
    int icon = 0; // The icon strip has the order of the items.
    const auto append = [&](TrayCommand id, const std::wstring& text) {
        menu.AppendItem(id, text, withIcons ? icon++ : -1);
    };
    if (ballVisible) {
        append(TRAY_HIDE_FLOW, SOUI::Translate(L"隐藏悬浮球"));
    } else {
        append(TRAY_SHOW_FLOW, SOUI::Translate(L"显示悬浮球"));
    }
    append(TRAY_OPEN_MAIN, SOUI::Translate(L"打开主界面"));
    append(TRAY_EXIT, SOUI::Translate(L"退出主程序"));
}

} // namespace mivo
