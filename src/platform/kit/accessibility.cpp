/*
 * Tells screen readers about the kit's windows. Qt asks the installed factory for an interface to
 * an object, and gets a wrapper for an SWindow and null for other objects. The wrapper looks its
 * window up on each call, and answers from the window's C++ type, its text and tip, and a role
 * that may be stored on it as a dynamic property.
 */
#include "platform/kit/accessibility.h"

#include <QAccessibleWidget>

#include "platform/kit/buttons.h"
#include "platform/kit/slider_bar.h"

namespace mivo::SOUI {
namespace {

constexpr char kRoleProperty[] = "accessibleRole";

template <class T>
bool Is(const SWindow& window) {
    return dynamic_cast<const T*>(&window) != nullptr;
}

class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(SWindow* window) : QAccessibleWidget(window) {}

    /// Qt may still ask while the widget is being taken apart, when it is no SWindow any more.
    bool isValid() const override { return QAccessibleWidget::isValid() && Window(); }

    QAccessible::Role role() const override {
        const SWindow* window = Window();
        // A top-level window stays a window here, even if a role was stored on it.
        if (!window || window->isWindow()) {
            return QAccessible::Window;
        }
        if (const QVariant given = window->property(kRoleProperty); given.isValid()) {
            return static_cast<QAccessible::Role>(given.toInt());
        }
        // The order matters, because the casts also match derived classes. A radio box is a check
        // box and a button too, so its first three pairs are all true, and the search must meet
        // RadioButton first. The last pair is always true, so the search finds something.
        const std::pair<bool, QAccessible::Role> roles[] = {
            {Is<SRadioBox>(*window), QAccessible::RadioButton},
            {Is<SCheckBox>(*window), QAccessible::CheckBox},
            {Is<SButton>(*window), QAccessible::Button},
            {Is<SSliderBar>(*window), QAccessible::Slider},
            {Is<SProgress>(*window), QAccessible::ProgressBar},
            {!window->GetWindowText().empty(), QAccessible::StaticText},
            {true, QAccessible::Grouping},
        };
        return std::ranges::find(roles, true, &std::pair<bool, QAccessible::Role>::first)->second;
    }

    QString text(QAccessible::Text kind) const override {
        QString given = QAccessibleWidget::text(kind);
        const SWindow* window = Window();
        if (!window || !given.isEmpty()) {
            return given;
        }
        if (const auto* progress = dynamic_cast<const SProgress*>(window); progress && kind == QAccessible::Value) {
            return QString::number(progress->GetValue());
        }
        const std::wstring own = window->GetWindowText();
        // With the text "MP3" and the tip "Format", such a control has the value "MP3" and the
        // name "Format". Without a tip, its name falls through to the text below.
        if (HoldsValue() && kind == QAccessible::Value) {
            return ToQString(own);
        }
        if (HoldsValue() && kind == QAccessible::Name && !window->GetToolTipText().empty()) {
            return ToQString(window->GetToolTipText());
        }
        return kind == QAccessible::Name ? ToQString(own.empty() ? window->GetToolTipText() : own) : given;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const SWindow* window = Window()) {
            state.checkable = Is<SCheckBox>(*window);
            // The kit has one checked flag for both meanings: an item reports it as selected,
            // other windows as checked.
            const bool isItem =
                role() == QAccessible::ListItem || role() == QAccessible::PageTab || role() == QAccessible::Cell;
            state.selectable = isItem;
            state.selected = isItem && window->IsChecked();
            state.checked = !isItem && window->IsChecked();
        }
        return state;
    }

    QStringList actionNames() const override {
        return (CanPress() ? QStringList{pressAction()} : QStringList()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // The static cast relies on CanPress, which has just tested the type.
        action == pressAction() && CanPress() ? static_cast<SButton*>(Window())->Click()
                                              : QAccessibleWidget::doAction(action);
    }

private:
    SWindow* Window() const { return dynamic_cast<SWindow*>(object()); }
    // The type table in role() yields none of these three, so they come only from
    // SetAccessibleRole.
    bool HoldsValue() const {
        return role() == QAccessible::ComboBox || role() == QAccessible::SpinBox || role() == QAccessible::HotkeyField;
    }
    bool CanPress() const { return Window() && Is<SButton>(*Window()); }
};

/// Qt owns the result.
// The web engine's inner objects are built without type information, so a cast of one would crash, and the
// undefined-behaviour sanitizer could not check their type.
__attribute__((no_sanitize("vptr"))) QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
    // The widget flag is tested before the cast, which keeps objects that are no widgets away from
    // it.
    auto* window = object && object->isWidgetType() ? dynamic_cast<SWindow*>(object) : nullptr;
    return window ? new AccessibleWindow(window) : nullptr;
}

} // namespace

void SetAccessibleRole(SWindow& window, QAccessible::Role role) {
    window.setProperty(kRoleProperty, static_cast<int>(role));
}

void InstallAccessibility() {
    QAccessible::installFactory(MakeAccessible);
}

} // namespace mivo::SOUI
