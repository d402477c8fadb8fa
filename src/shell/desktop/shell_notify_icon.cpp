/*
 * Ties a tray icon to its host window. Attributes supply the icon, tip and menu; OnCreate builds
 * the tray from them, and later changes are handed on to it. Clicks and chosen menu items are
 * posted to the message window, which then toggles the host or sends it the command.
 */
#include "shell/desktop/shell_notify_icon.h"

#include "features/core/bll_main.h"
#include "foundation/ui/window_helpers.h"
#include "platform/kit/application.h"
#include "platform/kit/artwork.h"
#include "platform/kit/host_wnd.h"
#include "shell/desktop/tray_menu.h"

namespace mivo::SOUI {

CShellNotifyHwnd2::CShellNotifyHwnd2(SShellNotifyIcon& icon)
    : icon_(icon), window_([this](const Message& message) { return ProcessMessage(message); }) {}

MessageResult CShellNotifyHwnd2::ProcessMessage(const Message& message) {
    SHostWnd* host = icon_.GetHost();
    if (!host) {
        return 0;
    }
    if (message.id == WM_COMMAND) {
        return SendMessage(host->GetHwnd(), message);
    }
    if (message.id == kCallbackMessage) {
        if (host->IsWindowVisible()) {
            host->ShowWindow(ShowCommand::kHide);
        } else {
            ForceForegroundWindow(host->GetHwnd());
        }
    }
    return 0;
}

SShellNotifyIcon::SShellNotifyIcon() {
    SetVisible(false);
    BindAttribute("ico", [this](std::string_view names) { return LoadIcons(names), true; });
    BindAttribute("menu", [this](std::string_view resource) { return LoadMenu(resource), true; });
    BindAttribute("tip", [this](std::string_view text) {
        // An empty tip counts as handled but leaves the former text in place.
        if (!text.empty()) {
            trayTip_ = TranslateText(text);
        }
        return true;
    });
}

bool SShellNotifyIcon::OnCreate() {
    // With no names to try, LoadIcons falls through to the logo, so the tray doesn't start with
    // the null icon of an unset attribute.
    if (icon_.isNull()) {
        LoadIcons({});
    }
    tray_.emplace(icon_, trayTip_,
                  [window = messageWindow_.GetHwnd()] { PostMessage(window, {CShellNotifyHwnd2::kCallbackMessage}); });
    tray_->SetMenu(menu_ ? &menu_->GetQMenu() : nullptr);
    return true;
}

void SShellNotifyIcon::OnAttributeChanged() {
    // Attributes can arrive before OnCreate. There is no tray to update then, and OnCreate picks
    // up the stored values.
    if (tray_) {
        tray_->SetIcon(icon_);
        tray_->SetTip(trayTip_);
        tray_->SetMenu(menu_ ? &menu_->GetQMenu() : nullptr);
    }
}

void SShellNotifyIcon::LoadIcons(std::string_view names) {
    // For "a;b", b is tried only if a gives a null icon, and the logo follows if both do.
    for (const std::string_view name : SplitValue(names, ';')) {
        icon_ = name.empty() ? QIcon() : LoadIcon(name);
        if (!icon_.isNull()) {
            return;
        }
    }
    icon_ = LoadIcon("ICON_LOGO");
}

void SShellNotifyIcon::LoadMenu(std::string_view resource) {
    const pugi::xml_document document = SApplication::Instance().GetResources().LoadXml(resource);
    const std::string root = FoldCase(document.document_element().name());
    const bool plain = root == "menu";
    menu_.reset();
    // A resource that couldn't be parsed has an empty root name and ends here too, with no menu.
    if (!plain && root != "menuroot" && root != "menuitem") {
        return;
    }
    menu_ = std::make_unique<SMenu>();
    menu_->LoadMenu(resource);
    // A tray that draws the menu itself may ask for the items before it announces the menu.
    BuildTrayMenu(*menu_, true, plain);
    // The ball may have been shown or hidden since the last opening, so its state is asked anew
    // each time, while the icon choice stays as the resource set it.
    connect(&menu_->GetQMenu(), &QMenu::aboutToShow, this,
            [this, plain] { BuildTrayMenu(*menu_, IsOnView(CBllMain::GetInstance().GetFlowWnd()), plain); });
    connect(&menu_->GetQMenu(), &QMenu::triggered, this, [this](const QAction* item) {
        PostMessage(messageWindow_.GetHwnd(), {WM_COMMAND, item->data().toUInt()});
    });
}

} // namespace mivo::SOUI
