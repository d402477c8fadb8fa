#include "platform/kit/accessibility.h"

#include <QAccessibleWidget>

#include "platform/kit/buttons.h"
#include "platform/kit/slider_bar.h"

namespace mivo::SOUI {
namespace {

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
        if (!window || window->isWindow()) {
            return QAccessible::Window;
        }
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
        const QString given = QAccessibleWidget::text(kind);
        const SWindow* window = Window();
        if (!window || !given.isEmpty()) {
            return given;
        }
        if (const auto* progress = dynamic_cast<const SProgress*>(window); progress && kind == QAccessible::Value) {
            return QString::number(progress->GetValue());
        }
        const std::wstring own = window->GetWindowText();
        return kind == QAccessible::Name ? ToQString(own.empty() ? window->GetToolTipText() : own) : given;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const SWindow* window = Window()) {
            state.checkable = Is<SCheckBox>(*window);
            state.checked = window->IsChecked();
        }
        return state;
    }

    QStringList actionNames() const override {
        return (CanPress() ? QStringList{pressAction()} : QStringList()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        action == pressAction() && CanPress() ? static_cast<SButton*>(Window())->Click()
                                              : QAccessibleWidget::doAction(action);
    }

private:
    SWindow* Window() const { return dynamic_cast<SWindow*>(object()); }
    bool CanPress() const { return Window() && Is<SButton>(*Window()); }
};

/// Qt owns the result.
QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
    auto* window = dynamic_cast<SWindow*>(object);
    return window ? new AccessibleWindow(window) : nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(MakeAccessible);
}

} // namespace mivo::SOUI
