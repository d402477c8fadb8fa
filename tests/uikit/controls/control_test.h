#pragma once

#include <gmock/gmock.h>

#include <QAccessible>

#include "support/ui/ui_rig.h"
#include "uikit/controls/extended_controls.h"
#include "uikit/windows/dlg_base_wnd.h"

/// Handles events until the value matches, and ends the test when it never does.
#define AWAIT(value, matcher)                                             \
    (void)rig_.PumpUntil([&] { return testing::Value(value, matcher); }); \
    ASSERT_THAT(value, matcher)

namespace mivo::test {

using namespace SOUI;
using testing::ElementsAre;
using testing::IsEmpty;

/// Controls in a real window on a private screen.
class ControlTest : public testing::Test {
protected:
    /// On a screen of its own.
    ControlTest() : ownRig_(std::in_place, ScreenOptions{}), rig_(*ownRig_) { RegisterExtendedControls(rig_.App()); }
    /// On the program's shared rig.
    explicit ControlTest(UiRig& shared) : rig_(shared) { RegisterExtendedControls(rig_.App()); }
    void TearDown() override { EXPECT_THAT(rig_.TakeProblems(), IsEmpty()); }

    /// Shows the controls in a column, and returns the first.
    template <class T>
    T& Show(const std::string& controls) {
        window_.emplace(rig_.AddResource(
            "LAYOUT:test",
            R"(<host width="700" height="500"><root colorBkgnd="#FFFFFF" layout="vbox" padding="20" interval="10">)" +
                controls + "</root></host>"));
        window_->Create();
        window_->CenterWindow();
        rig_.Show(*window_);
        return dynamic_cast<T&>(*window_->GetRoot()->GetChildren().at(0));
    }

    template <class T = SWindow>
    T& Find(std::string_view name) {
        return dynamic_cast<T&>(*window_->FindChildByName(name));
    }

    static Point At(const QWidget& widget, QPoint point) {
        point = widget.mapToGlobal(point);
        return {point.x(), point.y()};
    }
    Point EmptySpace() { return At(*window_->GetRoot(), {690, 490}); }

    static QAccessibleInterface& Accessible(QObject& object) { return *QAccessible::queryAccessibleInterface(&object); }

    /// Where a screen reader finds the item of that name in a control.
    static Point ItemOf(const QWidget& control, const QString& name) {
        for (QWidget* item : control.findChildren<QWidget*>()) {
            if (Accessible(*item).text(QAccessible::Name) == name) {
                return At(*item, item->rect().center());
            }
        }
        throw std::runtime_error("no item " + name.toStdString());
    }

    /// The control's drop-down, once it is on the screen.
    QWidget& Dropped(const QWidget& control) {
        QWidget& dropDown = *control.findChild<QWidget*>("dropdown");
        EXPECT_TRUE(rig_.PumpUntil([&] { return dropDown.isVisible() && screen_.WindowRect(dropDown.winId()); }));
        return dropDown;
    }

    static QRgb ColorAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixel(point) & RGB_MASK; }

    static constexpr QRgb kAccent = 0xFF9623;

    std::optional<UiRig> ownRig_;
    UiRig& rig_;
    Screen& screen_ = rig_.GetScreen();
    std::vector<std::string> log_;
    std::optional<SDlgBaseWnd> window_;
};

} // namespace mivo::test
