/*
 * Checks the program's tray icon, floating ball, window caption and their menus on a screen that
 * has a tray. The fixture's helpers find the icon or the ball, click it, and pick an item from the
 * window named "menu", a name that the menus of the tray, the ball and the caption share. One menu
 * has to be gone before the next is looked up, so Choose waits for that.
 */
#include <gmock/gmock.h>

#include "support/program/program_rig.h"

namespace mivo::test {
namespace {

using testing::ElementsAre;

constexpr char kMenu[] = "menu";

struct Windows : testing::Test, ProgramRig {
    Windows() : ProgramRig({.screen = {.tray = true}}) {}

    void ClickTrayIcon(MouseButton button) {
        std::optional<Rect> icon;
        // A new tray or program takes a while to show its icon, so the place is looked up until
        // there is one. A failed ASSERT leaves just this helper, not the test.
        ASSERT_TRUE(WaitUntil([&] { return (icon = Desktop().TrayIcon()).has_value(); }));
        Desktop().Click(icon->Centre(), button);
    }

    void Choose(const char* item) {
        Ui().Click(kMenu, item);
        Ui().WaitUntilClosed(kMenu);
    }

    std::vector<std::string> MenuItems() {
        std::vector<std::string> texts;
        for (const UiControl& item : Ui().Window(kMenu).controls) {
            texts.push_back(item.text);
        }
        return texts;
    }

    /// Qt closes its menus shortly after the program has lost the keyboard, as it has with the main window just gone.
    /// Only a test is that quick, and it tries again.
    void ChooseToOpenTheMainWindow(const std::function<void()>& openMenu) {
        constexpr std::chrono::seconds kOneTry{5};
        ASSERT_TRUE(WaitUntil([&] {
            openMenu();
            std::optional<UiControl> item;
            // Each try reopens the menu and has five seconds for the item and five for the window.
            // A menu that closes too early fails the try without failing the test.
            if (WaitUntil([&] { return (item = Ui().FindControl(kMenu, "打开主界面")).has_value(); }, kOneTry)) {
                Desktop().Click(item->rect.Centre());
            }
            return WaitUntil([&] { return Ui().FindWindow(kMainWindow).has_value(); }, kOneTry);
        }));
        const WindowId window = Ui().Window(kMainWindow).id;
        // The window must have the keyboard before the helper returns, or the next menu could be
        // closed in the same way.
        ASSERT_TRUE(WaitUntil([&] { return Desktop().ActiveWindow() == window; }));
    }

    Point BallBody() { return Ui().Control(kBall, "flow_time").rect.Centre(); }
};

TEST_F(Windows, TheTrayIconHidesAndShowsTheWindowAndItsMenuFollowsTheBall) {
    Start();
    ClickTrayIcon(MouseButton::Left);
    Ui().WaitUntilClosed(kMainWindow);
    ChooseToOpenTheMainWindow([&] { ClickTrayIcon(MouseButton::Right); });

    ClickTrayIcon(MouseButton::Right);
    EXPECT_THAT(MenuItems(), ElementsAre("隐藏悬浮球", "打开主界面", "退出主程序"));
    Choose("隐藏悬浮球");
    Ui().WaitUntilClosed(kBall);
    ClickTrayIcon(MouseButton::Right);
    Choose("显示悬浮球");
    Ui().Window(kBall);

    Ui().Click(kMainWindow, "btn_min");
    Ui().WaitUntilClosed(kMainWindow);
    ChooseToOpenTheMainWindow([&] { ClickTrayIcon(MouseButton::Right); });

    ClickTrayIcon(MouseButton::Right);
    Ui().Click(kMenu, "退出主程序");
    EXPECT_EQ(Program().Wait(), 0);
}

TEST_F(Windows, TheIconComesBackWhenTheTrayRestarts) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return Desktop().TrayIcon().has_value(); }));
    Desktop().RestartTray();
    // The click must reach the new tray's icon, as the window's hiding proves.
    ClickTrayIcon(MouseButton::Left);
    Ui().WaitUntilClosed(kMainWindow);
}

TEST_F(Windows, TheBallReachesTheMainWindowAndKeepsItsPlace) {
    Start();
    Desktop().DoubleClick(BallBody());
    Ui().WaitUntilClosed(kMainWindow);
    ChooseToOpenTheMainWindow([&] { Desktop().Click(BallBody(), MouseButton::Right); });

    const Point from = BallBody();
    const Point to{from.x, from.y + 600};
    Desktop().Drag(from, to);
    // Half of the 600 pixels counts as moved; the same mark is used after the ball was hidden and
    // shown again by ctrl+F4.
    ASSERT_TRUE(WaitUntil([&] { return BallBody().y > from.y + 300; }));
    Desktop().Click(BallBody(), MouseButton::Right);
    Choose("隐藏悬浮球");
    Ui().WaitUntilClosed(kBall);
    Desktop().Key("ctrl+F4");
    EXPECT_GT(BallBody().y, from.y + 300);
    // Makes sure the program has the keyboard, without which Qt would close the ball's menu.
    Desktop().Activate(Ui().Window(kMainWindow).id);

    Desktop().Click(BallBody(), MouseButton::Right);
    Ui().Click(kMenu, "退出主程序");
    EXPECT_EQ(Program().Wait(), 0);
}

TEST_F(Windows, ABallThatIsOnlyForRecordingsComesAndGoesWithoutTakingTheKeyboard) {
    WriteSettings("config-more.ini", "Common", {{"common_showflow_desktop", "0"}});
    Start();
    EXPECT_FALSE(Ui().FindWindow(kBall));
    StartRecording();
    Ui().Window(kBall);
    // The ball has just come up, and the main window must still be the active one.
    EXPECT_EQ(Desktop().ActiveWindow(), Ui().Window(kMainWindow).id);
    StopRecording();
    Ui().WaitUntilClosed(kBall);
}

TEST_F(Windows, TheCaptionMaximisesRestoresAndOpensTheMenu) {
    WriteSettings("config-more.ini", "Common", {{"common_showflow_desktop", "0"}});
    Start();
    const Rect normal = Ui().Window(kMainWindow).rect;
    Ui().Click(kMainWindow, "btn_max");
    ASSERT_TRUE(WaitUntil([&] { return Ui().Window(kMainWindow).rect.width == Desktop().Bounds().width; }));
    Ui().Click(kMainWindow, "btn_restore");
    ASSERT_TRUE(WaitUntil([&] { return Ui().Window(kMainWindow).rect == normal; }));
    Ui().Control(kMainWindow, "btn_max");

    Ui().Click(kMainWindow, "btn_menu");
    EXPECT_THAT(MenuItems(), ElementsAre("软件教程", "检查更新", "问题反馈", "关于我们"));
}

} // namespace
} // namespace mivo::test
