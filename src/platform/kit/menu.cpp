/*
 * Builds a QMenu from an XML resource and reports the item chosen. LoadMenu reads the root's
 * attributes into a MenuLook, puts a new MenuStyle on the menu and then appends the child elements
 * in order. AppendItem stores the id as the action's data, which TrackPopupMenu reads back after
 * the menu closes.
 */
#include "platform/kit/menu.h"

#include "platform/kit/application.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/skin.h"
#include "platform/kit/text.h"
#include "platform/messages/messages.h"

namespace mivo::SOUI {

SMenu::SMenu() : style_(std::make_unique<MenuStyle>(MenuLook{})) {
    menu_.setObjectName(QStringLiteral("menu"));
    menu_.setStyle(style_.get());
}

bool SMenu::LoadMenu(std::string_view resource) {
    const pugi::xml_document document = SApplication::Instance().GetResources().LoadXml(resource);
    const pugi::xml_node root = document.document_element();
    // The fallback's type decides how the text is parsed. A missing attribute gives the fallback
    // without a report.
    const auto read = [&](pugi::xml_node element, const char* name, auto value) {
        if (const pugi::xml_attribute attribute = element.attribute(name);
            attribute && !ParseValue(attribute.value(), value)) {
            ReportProblem({resource, ": bad attribute ", name, "=", attribute.value()});
        }
        return value;
    };

    MenuLook look;
    iconSkin_ = read(root, "iconSkin", SkinPtr());
    // Depends on the icon skin just read: frames of 20 by 20 make that the default size, and
    // without a skin it is MenuLook's 16 by 16.
    iconSize_ = read(root, "iconSize", iconSkin_ ? iconSkin_->GetSkinSize() : look.iconSize);
    look.iconSize = iconSize_;
    look.itemHeight = read(root, "itemHeight", look.itemHeight);
    look.itemSkin = read(root, "itemSkin", SkinPtr());
    look.iconMargin = read(root, "iconMargin", look.iconMargin);
    look.textMargin = read(root, "textMargin", look.textMargin);
    look.text = read(root, "colorText", QColor());
    look.selectedText = read(root, "colorSelText", QColor());
    if (const pugi::xml_attribute align = root.attribute("align");
        align && !ParseAlignment(align.value(), look.textAlignment, Qt::AlignHorizontal_Mask)) {
        ReportProblem({resource, ": bad attribute align=", align.value()});
    }
    auto style = std::make_unique<MenuStyle>(std::move(look));
    // The menu doesn't own its style, so it must be switched to the new one before the assignment
    // below destroys the old one.
    menu_.setStyle(style.get());
    style_ = std::move(style);
    menu_.setFont(read(root, "font", menu_.font()));

    for (const pugi::xml_node item : root) {
        if (const std::string_view kind = item.name(); kind == "sep") {
            menu_.addSeparator();
        } else if (kind == "item" || kind == "menuItem") {
            // The "text" attribute wins over the element's content.
            const std::string_view text = item.attribute("text").as_string(item.child_value());
            AppendItem(read(item, "id", 0), Translate(ResolveText(Trimmed(text))), read(item, "icon", -1));
        } else {
            ReportProblem({resource, ": unknown element ", kind});
        }
    }
    // After a failed load the root is empty: the loop adds nothing and the menu has the default
    // look.
    return !root.empty();
}

void SMenu::AppendItem(int id, std::wstring_view text, int icon) {
    // Qt takes a single & as a mnemonic mark, so "Save & Close" is stored as "Save && Close" and
    // shows one &.
    QAction* action = menu_.addAction(ToQString(text).replace(u'&', QLatin1String("&&")));
    action->setData(id);
    // The icon skin comes from LoadMenu, so items appended before it get no icon.
    if (iconSkin_ && icon >= 0) {
        action->setIcon(iconSkin_->ToPixmap(iconSize_, menu_.devicePixelRatioF(), icon));
    }
}

int SMenu::TrackPopupMenu(QPoint screenPos, WindowHandle owner) {
    const QAction* chosen = menu_.exec(screenPos);
    // Null means the menu was dismissed. Items need an id other than 0 to be told from that by the
    // return value.
    if (!chosen) {
        return 0;
    }
    const int id = chosen->data().toInt();
    PostMessage(owner, {WM_COMMAND, static_cast<std::uintptr_t>(id)});
    return id;
}

} // namespace mivo::SOUI
