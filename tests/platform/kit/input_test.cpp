/*
 * Drives a window built from one XML layout with clicks, drags and keys on a test screen, and
 * checks which events and messages come out. Input arrives asynchronously, so the tests pump the
 * rig until an expected state shows before they go on. The recording host logs control events by
 * sender name and keeps the latest parameter of each message, and the fixture's helpers wait on
 * those two records. The last tests build rigs of their own, for nested message loops and for the
 * window's outline under different desktops.
 */
#include <gmock/gmock.h>

#include <QAccessible>
#include <thread>

#include "platform/kit/host_dialog.h"
#include "platform/kit/menu.h"
#include "platform/kit/slider_bar.h"
#include "support/ui/ui_rig.h"

namespace mivo::SOUI {
namespace {

using testing::ElementsAre;

constexpr char kLayout[] = R"(
<host title="input" width="300" height="360" minsize="300,360" translucent="1" resizable="1">
  <root class="gcls_window" interval="4">
    <caption name="caption" class="gcls_caption"><imgbtn name="close" class="gcls_btn_close"/></caption>
    <window name="box"><button name="button"><text name="label">Go</text></button></window>
    <button name="off" enable="0" accel="f3">Off</button>
    <check name="check">Check</check>
    <radio name="first" checked="1">First</radio>
    <radio name="second">Second</radio>
    <sliderbar name="slider" size="114,20"/>
    <button name="default" accel="enter">Default</button>
  </root>
</host>)";

/// Writes down its controls' events and the messages that the kit has no use for.
class RecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;

    // The name is logged before the base class handles the event, because a handler may destroy
    // the sender or close the window. Slider moves get the suffix " moved", which tells them from
    // the plain name logged at the release.
    bool HandleEvent(EventArgs& event) override {
        log.push_back(event.sender->GetName() + (event.As<EventSliderPos>() ? " moved" : ""));
        return SHostWnd::HandleEvent(event);
    }
    // A later message with the same id overwrites the earlier parameter, so what is kept is the
    // last state: a WM_SIZE for restoring replaces the one for maximising.
    Handled ProcessMessage(const Message& message) override {
        messages[message.id] = message.wParam;
        return SHostWnd::ProcessMessage(message);
    }

    std::vector<std::string> log;
    std::map<MessageId, std::uintptr_t> messages;
};

class InputTest : public testing::Test {
protected:
    InputTest() {
        host_.Create();
        host_.MoveWindow(QPoint(200, 150));
        rig_.Show(host_);
    }

    SWindow& Named(std::string_view name) { return *host_.FindChildByName(name); }
    // Returns at the first moment when `last` is the newest entry, so it should name something
    // that ends the expected sequence. Taking the log also empties it, so the next call starts
    // afresh. After a timeout the test is marked as failed but still gets what was logged.
    std::vector<std::string> LogUpTo(const std::string& last) {
        EXPECT_TRUE(rig_.PumpUntil([&] { return !host_.log.empty() && host_.log.back() == last; }));
        return std::exchange(host_.log, {});
    }
    // Messages aren't cleared between calls: one that came earlier satisfies this at once,
    // provided no later one with its id had another parameter.
    bool Receives(MessageId id, std::uintptr_t wParam = 0) {
        return rig_.PumpUntil([&] { return host_.messages.contains(id) && host_.messages[id] == wParam; });
    }

    // Declared first because the screen and the host are initialised from it; it is also destroyed
    // after them.
    test::UiRig rig_{test::ScreenOptions()};
    test::Screen& screen_ = rig_.GetScreen();
    RecordingHost host_{rig_.AddResource("LAYOUT:test", kLayout)};
};

TEST_F(InputTest, ButtonsWorkByMouse) {
    rig_.Click(Named("off"));
    // A press on one control released over another is no click, so "close" must not show in the
    // log. The double click after it lands on the label inside the button and counts as two clicks
    // of the button.
    screen_.Drag(rig_.RectOf(Named("close")).Centre(), rig_.RectOf(Named("off")).Centre());
    screen_.DoubleClick(rig_.RectOf(Named("label")).Centre());
    rig_.Click(Named("check"));
    rig_.Click(Named("second"));

    EXPECT_THAT(LogUpTo("second"), ElementsAre("button", "button", "check", "second"));
    EXPECT_TRUE(Named("check").IsChecked());
    EXPECT_TRUE(Named("second").IsChecked());
    EXPECT_FALSE(Named("first").IsChecked());
}

TEST_F(InputTest, AButtonThatIsHeldWhileItsWindowIsDisabledDoesNotAct) {
    screen_.Press(rig_.RectOf(Named("button")).Centre());
    // The press must have reached the button before the window is disabled, or nothing would be
    // held.
    ASSERT_TRUE(rig_.PumpUntil([&] { return Named("button").GetStateFrame() == kFramePushed; }));
    host_.EnableWindow(false);
    screen_.Release();
    ASSERT_TRUE(rig_.PumpUntil([&] { return Named("button").GetStateFrame() != kFramePushed; }));
    EXPECT_THAT(host_.log, ElementsAre());
}

TEST_F(InputTest, ButtonsWorkByKeyboard) {
    // Enter is the default button's unless another button has the focus.
    screen_.Key("F3 KP_Enter Tab Tab Return Tab space Return Tab Down");
    // F3 belongs to the disabled button and logs nothing, and KP_Enter presses the default one.
    // Two Tabs reach "button", and the next skips "off" for "check", where space toggles but
    // Return goes to the default again. The last Tab enters the radio group, and Down chooses
    // "second".
    EXPECT_THAT(LogUpTo("second"), ElementsAre("default", "button", "check", "default", "second"));
}

TEST_F(InputTest, EverySliderGestureEndsWithARelease) {
    auto& slider = *host_.FindChildByName2<SSliderBar>("slider");
    const test::Rect track = rig_.RectOf(slider);
    // One pixel is one step here: from 7 px inside the track, 60 px to the right gives 60. The
    // release is well below the 20 px high slider, yet must still end the gesture.
    screen_.Drag({track.x + 7, track.Centre().y}, {track.x + 7 + 60, track.y + 100});
    EXPECT_EQ(LogUpTo("slider").front(), "slider moved");
    EXPECT_EQ(slider.GetValue(), 60);

    screen_.Key("End");
    EXPECT_THAT(LogUpTo("slider"), ElementsAre("slider moved", "slider"));
    EXPECT_EQ(slider.GetValue(), 100);
    // Setting a value from the program clamps it to the range, -5 to 0, and logs no event.
    slider.SetValue(-5);
    EXPECT_EQ(slider.GetValue(), 0);
    EXPECT_THAT(host_.log, ElementsAre());
}

TEST_F(InputTest, AHandlerMayDestroyItsControlOrItsWindow) {
    SWindow* box = &Named("box");
    // Destroys the button's parent, and so the button itself, while the button's own event is
    // still being handled.
    Named("button").Subscribe<EventCmd>([&] { box->GetParent()->DestroyChild(box); });
    rig_.Click(Named("button"));
    ASSERT_TRUE(rig_.PumpUntil([&] { return !host_.FindChildByName("button"); }));

    // Kept beforehand, since the window is gone once its close handler has run.
    const WindowHandle handle = host_.GetHwnd();
    host_.BindCommand("close", [&] { SendMessage(handle, {WM_CLOSE}); });
    rig_.Click(Named("close"));
    EXPECT_THAT(LogUpTo("close"), ElementsAre("close"));
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(InputTest, TheCaptionMovesAndMaximisesAndTheEdgeResizes) {
    const test::Point grip = rig_.RectOf(Named("caption")).Centre();
    screen_.Drag(grip, {grip.x + 50, grip.y + 30});
    // The window is where the program put it at once, but on the screen only once the window manager has moved it: a
    // press at its new edge before then would land on the desktop, where no user would press.
    const auto window = static_cast<test::WindowId>(host_.GetRoot()->winId());
    ASSERT_TRUE(rig_.PumpUntil([&] {
        return host_.GetWindowRect() == QRect(250, 180, 300, 360) &&
               screen_.WindowRect(window) == test::Rect{250, 180, 300, 360};
    }));

    // The window now spans x from 250 to 550, so this is 9 px inside its right edge.
    screen_.Press({250 + 300 - 9, 400});
    int x = 550;
    ASSERT_TRUE(rig_.PumpUntil([&] {
        screen_.MoveMouse({++x, 400});
        return Named("caption").width() > 300;
    }));
    screen_.Release();
    // Until the window manager has seen the release and let the pointer go, the clicks would be its own.
    ASSERT_TRUE(rig_.PumpUntil([&] { return screen_.PointerIsFree(); }));

    screen_.DoubleClick(rig_.RectOf(Named("caption")).Centre());
    EXPECT_TRUE(Receives(WM_SIZE, SIZE_MAXIMIZED));
    EXPECT_TRUE(rig_.PumpUntil([&] { return Named("caption").width() == screen_.Bounds().width; }));
    SendMessage(host_.GetHwnd(), {WM_SYSCOMMAND, SC_RESTORE});
    EXPECT_TRUE(Receives(WM_SIZE, SIZE_RESTORED));
}

TEST_F(InputTest, AMenuPostsTheChosenCommand) {
    rig_.Click(Named("caption"), test::MouseButton::Right);
    EXPECT_TRUE(Receives(WM_RBUTTONUP));

    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(rig_.AddResource("SMENU:test", "<menu><item id='4'>One</item><sep/></menu>")));
    menu.AppendItem(42, L"Two");
    // TrackPopupMenu blocks until a choice is made, so the keys must be scheduled before it. The
    // first Down selects item 4, the second passes the separator to 42.
    rig_.Soon([&] { screen_.Key("Down Down Return"); });
    EXPECT_EQ(menu.TrackPopupMenu({300, 300}, host_.GetHwnd()), 42);
    EXPECT_TRUE(Receives(WM_COMMAND, 42));
}

TEST_F(InputTest, ScreenReadersCanNameAndPressButtons) {
    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(&Named("close"));
    EXPECT_EQ(close->text(QAccessible::Name).toStdString(), "关闭");
    EXPECT_EQ(close->role(), QAccessible::Button);

    QAccessibleInterface* check = QAccessible::queryAccessibleInterface(&Named("check"));
    check->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(check->text(QAccessible::Name).toStdString(), "Check");
    EXPECT_TRUE(check->state().checked);
}

TEST(MessageLoopTest, MessagesArriveInsideAModalLoopAndQuitEndsEveryLoop) {
    test::UiRig rig;
    SHostDialog dialog(rig.AddResource("LAYOUT:test", kLayout));
    int dialogCode = 0;
    std::jthread worker;
    // The handler may refer to `window` inside its own initialiser because it runs only when a
    // message arrives. WM_USER opens the dialog from the outer loop; the worker's message is then
    // delivered by the dialog's loop, where Quit(7) ends both.
    const MessageWindow window([&](const Message& message) {
        if (message.id == WM_USER) {
            worker = std::jthread([&] { PostMessage(window.Handle(), {WM_USER + 1}); });
            dialogCode = dialog.DoModal(kDesktopWindow);
        } else {
            rig.App().Quit(7);
        }
        return 0;
    });
    PostMessage(window.Handle(), {WM_USER});

    EXPECT_EQ(rig.App().Run(), 7);
    EXPECT_EQ(dialogCode, IDCANCEL);
}

class OutlineTest : public testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(OutlineTest, TheShadowIsNeverBlack) {
    const auto [compositor, scale] = GetParam();
    test::UiRig rig(test::ScreenOptions{.scalePercent = scale, .compositor = compositor});
    SHostWnd host(rig.AddResource("LAYOUT:test", kLayout));
    host.Create();
    host.MoveWindow(QPoint(100, 100));
    rig.Show(host);
    const test::Rect window = rig.RectOf(*host.GetRoot());
    const test::Point body{window.x + window.width * 9 / 10, window.Centre().y};
    // Waits until the body is painted white, so that the pixels below aren't read from a
    // half-drawn window.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.GetScreen().Pixel(body) == 0xFFFFFF; }));

    EXPECT_EQ(window.width, 300 * scale / 100);
    const int corner = 20 * scale / 100;
    for (const std::uint32_t pixel : rig.GetScreen().Pixels({window.x, window.y, corner, corner})) {
        ASSERT_GT(qGray(pixel), 100);
    }
    // Taken 5 px inside the left edge, 10 at 200 %: with a compositor something is blended over
    // the desktop there, without one the plain desktop shows.
    const std::uint32_t besideBody = rig.GetScreen().Pixel({window.x + 5 * scale / 100, body.y});
    EXPECT_EQ(besideBody != test::Screen::kDesktopColour, compositor);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OutlineTest, testing::Combine(testing::Bool(), testing::Values(100, 200)));

} // namespace
} // namespace mivo::SOUI
