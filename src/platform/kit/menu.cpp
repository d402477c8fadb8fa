#include "platform/kit/menu.h"

#include "platform/kit/application.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/skin.h"
#include "platform/kit/text.h"
#include "platform/messages/messages.h"

namespace mivo::SOUI {
namespace {

constexpr int kDefaultItemHeight = 32;
constexpr int kDefaultIconSide = 16;

QString StyleSheet(int itemHeight, int iconSide, bool hasIcons) {
    return QStringLiteral(
               "QMenu { background: palette(base); border: 1px solid palette(mid); padding: 4px; icon-size: %2px; }"
               "QMenu::item { height: %1px; padding: 0 24px 0 %3px; border-radius: 4px; color: palette(text); }"
               "QMenu::item:selected { background: palette(alternate-base); }"
               "QMenu::icon { padding-left: 20px; }"
               "QMenu::separator { height: 1px; margin: 4px 8px; background: palette(mid); }")
        .arg(itemHeight)
        .arg(iconSide)
        .arg(hasIcons ? 16 : 24);
}

} // namespace

SMenu::SMenu() {
    menu_.setObjectName(QStringLiteral("menu"));
}

bool SMenu::LoadMenu(std::string_view resource) {
    const pugi::xml_document document = SApplication::Instance().GetResources().LoadXml(resource);
    const pugi::xml_node root = document.document_element();
    const auto read = [&](pugi::xml_node element, const char* name, auto value) {
        if (const pugi::xml_attribute attribute = element.attribute(name);
            attribute && !ParseValue(attribute.value(), value)) {
            ReportProblem({resource, ": bad attribute ", name, "=", attribute.value()});
        }
        return value;
    };

    iconSkin_ = read(root, "iconSkin", SkinPtr());
    menu_.setFont(read(root, "font", menu_.font()));
    const int iconSide = iconSkin_ ? iconSkin_->GetSkinSize().width() : kDefaultIconSide;
    menu_.setStyleSheet(StyleSheet(read(root, "itemHeight", kDefaultItemHeight), iconSide, iconSkin_ != nullptr));
    for (const pugi::xml_node item : root) {
        if (const std::string_view kind = item.name(); kind == "sep") {
            menu_.addSeparator();
        } else if (kind == "item" || kind == "menuItem") {
            const std::string_view text = item.attribute("text").as_string(item.child_value());
            AppendItem(read(item, "id", 0), Translate(ResolveText(Trimmed(text))), read(item, "icon", -1));
        } else {
            ReportProblem({resource, ": unknown element ", kind});
        }
    }
    return !root.empty();
}

void SMenu::AppendItem(int id, std::wstring_view text, int icon) {
    QAction* action = menu_.addAction(ToQString(text).replace(u'&', QLatin1String("&&")));
    action->setData(id);
    if (iconSkin_ && icon >= 0) {
        action->setIcon(iconSkin_->ToPixmap(iconSkin_->GetSkinSize(), menu_.devicePixelRatioF(), icon));
    }
}

int SMenu::TrackPopupMenu(QPoint screenPos, WindowHandle owner) {
    const QAction* chosen = menu_.exec(screenPos);
    if (!chosen) {
        return 0;
    }
    const int id = chosen->data().toInt();
    PostMessage(owner, {WM_COMMAND, static_cast<std::uintptr_t>(id)});
    return id;
}

} // namespace mivo::SOUI
