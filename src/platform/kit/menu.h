#pragma once

#include <QMenu>
#include <memory>
#include <string_view>

#include "platform/kit/menu_style.h"
#include "platform/kit/values.h"
#include "platform/messages/message.h"

namespace mivo::SOUI {

/// A pop-up menu from a resource of type SMENU or SMENUEX. See docs/layouts.md.
class SMenu {
public:
    SMenu();

    /// Takes the look and appends the items. False if the resource can't be loaded.
    bool LoadMenu(std::string_view resource);
    /// `icon` is a frame of the menu's "iconSkin". The text is not translated here.
    void AppendItem(int id, std::wstring_view text, int icon = -1);

    /// Shows the menu until it closes. The chosen id is returned and posted to `owner` as WM_COMMAND; 0 for none.
    int TrackPopupMenu(QPoint screenPos, WindowHandle owner);

    /// For a tray icon, which shows the menu itself. Each action's data is its id.
    QMenu& GetQMenu() { return menu_; }

private:
    std::unique_ptr<MenuStyle> style_; ///< Outlives the menu, which uses it.
    QMenu menu_;
    SkinPtr iconSkin_;
    QSize iconSize_;
};

} // namespace mivo::SOUI
