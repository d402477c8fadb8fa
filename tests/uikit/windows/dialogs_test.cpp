/*
 * Runs modal dialogs over a main window and checks how the dialog stack disables, dims and
 * reactivates windows, and how tip dialogs and tooltips behave. A modal call blocks until its
 * dialog ends, so each test queues its steps beforehand and they run inside the dialog's own event
 * loop. The stack is one shared instance, so what a test registers there must be taken out again.
 * Result codes tell how a dialog ended, and clicks on the main window's button are counted to show
 * whether it takes input.
 */
#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/kit/scroll_view.h"
#include "support/ui/ui_rig.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo::SOUI {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Shows a main window at (100, 100) and registers it with the dialog stack as an owner, which
// makes it the window that dialogs run by DoModalAuto disable. The layout it adds as LAYOUT:test
// also serves the extra windows that some tests create.
class DialogTest : public testing::Test {
protected:
    DialogTest() {
        main_.Create();
        main_.MoveWindow(QPoint(100, 100));
        main_.BindCommand("button", [this] { ++clicks_; });
        rig_.Show(main_);
        stack_.AddOwner(main_.GetHwnd(), true);
    }
    // The stack outlives the test and would otherwise keep the handle of a window that is gone.
    ~DialogTest() override { stack_.RemoveOwner(main_.GetHwnd()); }

    /// Runs the dialog over the top window, and `step` once it is on the screen.
    int Run(SDlgBase& dialog, const std::function<void()>& step) {
        // Queued before the modal call, which does not return until the dialog ends. The step must
        // therefore bring about that end, or the test hangs here. Capturing by reference is fine
        // because this function is still running when the step is.
        rig_.Soon([&] {
            rig_.WaitUntilActive(dialog);
            step();
        });
        return dialog.DoModalAuto();
    }
    // For tests that only look at an open dialog: closes it afterwards and drops the result code.
    void Inspect(SDlgBase& dialog, const std::function<void()>& look) {
        Run(dialog, [&] {
            look();
            dialog.CloseDlg();
        });
    }

    // Must stay the first member: the others are built after it, and main_ adds its layout through
    // it.
    test::UiRig rig_{test::ScreenOptions()};
    test::Screen& screen_ = rig_.GetScreen();
    CMgrModalDlg& stack_ = CMgrModalDlg::GetInstance();
    SDlgBaseWnd main_{rig_.AddResource("LAYOUT:test", R"(
        <host width="900" height="600" translucent="1">
          <root class="gcls_window"><button name="button" tip="A tip">Go</button></root>
        </host>)")};
    int clicks_ = 0;
};

TEST_F(DialogTest, TheOwnerIsDimmedAndDeafUntilTheDialogEnds) {
    const test::Point inOwner{900, 150};
    SMyDlgTipChina dialog(L"Title", L"OK", L"");
    const int code = Run(dialog, [&] {
        EXPECT_EQ(stack_.GetTopWnd(), dialog.GetHwnd());
        // Centred over the owner; the two pixels allow for rounding.
        EXPECT_LE((dialog.GetWindowRect().center() - main_.GetWindowRect().center()).manhattanLength(), 2);
        // White, 0xFF per channel, turns into 0x92 under the shade.
        EXPECT_TRUE(rig_.PumpUntil([&] { return screen_.Pixel(inOwner) == 0x929292; }));
        main_.MoveWindow(QRect(100, 100, 1000, 600));
        // The window reached from x = 100 to 999 before and now reaches 1099, so a shaded pixel at
        // 1050 proves that the shade grows with its owner.
        EXPECT_TRUE(rig_.PumpUntil([&] { return screen_.Pixel({1050, 150}) == 0x929292; }));
        // This click must be lost. The same click after the dialog has ended is counted, which
        // shows that it was aimed well.
        rig_.Click(*main_.FindChildByName("button"));
        rig_.Click(*dialog.FindChildByName("btn_ok"));
    });

    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(clicks_, 0);
    rig_.WaitUntilActive(main_);
    EXPECT_TRUE(rig_.PumpUntil([&] { return screen_.Pixel(inOwner) == kWhite; }));
    rig_.Click(*main_.FindChildByName("button"));
    EXPECT_TRUE(rig_.PumpUntil([&] { return clicks_ == 1; }));
}

TEST_F(DialogTest, AWindowThatIsNoOwnerStaysUsableBesideADialog) {
    SDlgBaseWnd floating("LAYOUT:test");
    // Not registered as an owner, so the stack leaves it enabled.
    floating.Create(kDesktopWindow, {1100, 100, 200, 100});
    rig_.Show(floating);
    const SWindow& button = *floating.FindChildByName("button");
    SMyDlgTipChina dialog;
    // The dialog can end with IDOK only through this button, so the result code itself proves that
    // the window took the click.
    floating.BindCommand("button", [&] { dialog.EndDialog(IDOK); });
    const int code = Run(dialog, [&] {
        const test::Rect place = rig_.RectOf(button);
        screen_.MoveMouse(place.Centre());
        // The button's top edge changes colour under the pointer, so the window gets pointer
        // movement as well as clicks.
        EXPECT_TRUE(rig_.PumpUntil([&] { return screen_.Pixel({place.Centre().x, place.y}) == 0xFF9623; }));
        rig_.Click(button);
    });
    EXPECT_EQ(code, IDOK);
}

TEST_F(DialogTest, TheOwnerGetsTheKeyboardBackOnlyIfItHadIt) {
    SDlgBaseWnd other("LAYOUT:test");
    other.Create(kDesktopWindow, {1100, 100, 200, 100});
    rig_.Show(other);
    const auto active = [&](const SDlgBaseWnd& window) { return screen_.ActiveWindow() == window.GetRoot()->winId(); };
    // First the owner is active when the dialog comes and must be active again after it. Then the
    // other window is, and the owner must not take the keyboard from it.
    for (SDlgBaseWnd* const user : {&main_, &other}) {
        SCOPED_TRACE(user == &main_ ? "owner" : "other");
        // The user works in this window when the dialog comes. A window that is not the owner stays usable, so the
        // user can go back to it before the dialog ends.
        user->SetForegroundWindow();
        rig_.WaitUntilActive(*user);
        SMyDlgTipChina dialog;
        EXPECT_EQ(Run(dialog,
                      [&] {
                          if (user == &other) {
                              rig_.Click(*other.FindChildByName("button"));
                              rig_.WaitUntilActive(other);
                          }
                          dialog.EndDialog(IDOK);
                      }),
                  IDOK);

        // The window manager moves a window only after it has done what the run asked of it.
        const auto top = [&] { return screen_.WindowRect(other.GetRoot()->winId()).value_or(test::Rect()).y; };
        const int moved = top() + 10;
        other.MoveWindow(other.GetWindowRect().topLeft() + QPoint(0, 10));
        EXPECT_TRUE(rig_.PumpUntil([&] { return top() == moved; }));
        EXPECT_TRUE(rig_.PumpUntil([&] { return active(*user); }));
        // Only means something after the move above has been seen: an activation still on its way
        // would otherwise be missed.
        EXPECT_FALSE(active(user == &main_ ? other : main_));
    }
}

TEST_F(DialogTest, NestedDialogsCloseFromTheStack) {
    SMyDlgTipChina outer;
    SDlgTipChina inner;
    // Ending the outer dialog from within the inner one closes the inner with kDlgClosed and keeps
    // the outer's own code, IDOK. CloseAll gives kDlgClosed to both. The same two objects run in
    // both cases, so a dialog can be opened again after it has closed.
    const struct {
        std::function<void()> close;
        int outerCode;
    } cases[] = {{[&] { outer.EndDialog(IDOK); }, IDOK}, {[&] { EXPECT_EQ(stack_.CloseAll(), kDlgOpen); }, kDlgClosed}};
    for (const auto& [close, outerCode] : cases) {
        EXPECT_EQ(Run(outer, [&, &close = close] { EXPECT_EQ(Run(inner, close), kDlgClosed); }), outerCode);
        // True although main_ is still registered, so owners do not count as entries here.
        EXPECT_TRUE(stack_.IsEmpty());
        EXPECT_TRUE(main_.IsWindowEnabled());
    }
    // With nothing open, CloseAll answers kDlgClosed instead of kDlgOpen.
    EXPECT_EQ(stack_.CloseAll(), kDlgClosed);
}

TEST_F(DialogTest, AnOwnerStaysDisabledWhileAnyDialogIsOpen) {
    SMyDlgTipChina ownerless;
    SMyDlgTipChina overMain;
    rig_.Soon([&] {
        rig_.WaitUntilActive(ownerless);
        ownerless.MoveWindow(QPoint(1050, 100)); // Clear of the main window, which a click raises.
        // Queued first, because DoModal on the next line blocks until this has run.
        rig_.Soon([&] { overMain.EndDialog(IDOK); });
        overMain.DoModal(main_.GetHwnd());
        // The dialog over the main window has ended, but the ownerless one is still open, and that
        // is enough to keep a registered owner disabled.
        EXPECT_FALSE(main_.IsWindowEnabled());
        rig_.Click(*main_.FindChildByName("button"));
        rig_.Click(*ownerless.FindChildByName("btn_close"));
    });
    EXPECT_EQ(ownerless.DoModal(WindowHandle::None), IDCLOSE);
    EXPECT_EQ(clicks_, 0);
    EXPECT_TRUE(main_.IsWindowEnabled());

    main_.ShowWindow(ShowCommand::kMinimize);
    // A minimized owner cannot carry a dialog, so the desktop takes its place.
    EXPECT_EQ(stack_.GetTopWnd(), kDesktopWindow);
}

TEST_F(DialogTest, TheSecondDialogOverAWindowLeavesItDisabledForTheFirst) {
    // Without the registration, it is the DoModal calls alone that disable and enable the window.
    stack_.RemoveOwner(main_.GetHwnd());
    SMyDlgTipChina first;
    SMyDlgTipChina second;
    rig_.Soon([&] {
        rig_.Soon([&] { second.EndDialog(IDOK); });
        second.DoModal(main_.GetHwnd());
        // The window was already disabled when the second dialog came, so that dialog must not
        // enable it when it ends. The first does so.
        EXPECT_FALSE(main_.IsWindowEnabled());
        first.EndDialog(IDOK);
    });
    first.DoModal(main_.GetHwnd());
    EXPECT_TRUE(main_.IsWindowEnabled());
}

TEST_F(DialogTest, ADialogThatLosesItsWindowOrItsOwnerLeavesTheStack) {
    // Without a layout no dialog opens; the call returns IDCANCEL at once and leaves the owner
    // enabled.
    EXPECT_EQ(SDlgBase("LAYOUT:missing").DoModalAuto(), IDCANCEL);
    EXPECT_TRUE(main_.IsWindowEnabled());

    SMyDlgTipChina dialog;
    EXPECT_EQ(Run(dialog,
                  [&] {
                      // Neither window is closed through EndDialog, yet the modal call has to
                      // return and the stack has to drop its entry.
                      main_.DestroyWindow();
                      dialog.DestroyWindow();
                  }),
              IDCANCEL);
    EXPECT_TRUE(stack_.IsEmpty());
}

TEST_F(DialogTest, TipDialogsAnswerByKey) {
    // Without a cancel text the key n does nothing, and Escape then closes with IDCLOSE. Alt+F4
    // gives IDCANCEL even when there is no cancel button.
    const struct {
        std::wstring cancelText;
        std::string keys;
        int code;
    } cases[] = {
        {L"No", "n", IDCANCEL}, {L"", "n Escape", IDCLOSE}, {L"No", "Return Return", IDOK}, {L"", "alt+F4", IDCANCEL}};
    for (const auto& expected : cases) {
        int asked = 0;
        SMyDlgTipChina dialog(L"Title", L"OK", expected.cancelText);
        // Refuses the first time and agrees the second. A refusal keeps the dialog open, which is
        // why the IDOK case needs two Returns; the other ways out never ask.
        dialog.SetOkCallback([&] { return ++asked == 2; });
        EXPECT_EQ(Run(dialog, [&] { screen_.Key(expected.keys); }), expected.code) << expected.keys;
        EXPECT_EQ(asked, expected.code == IDOK ? 2 : 0);
    }
}

TEST_F(DialogTest, TipDialogsSizeThemselvesToTheirLines) {
    for (const bool editable : {true, false}) {
        int lineHeight = 0;
        SMyDlgTipChina small(L"Title", L"a", L"", "", L"OK", L"");
        Inspect(small.SetEditable(editable), [&] {
            // A one-letter text gives the smallest width. The height of its single line is the
            // unit for the checks below, so this dialog has to come first.
            EXPECT_EQ(small.GetWindowRect().width(), 334);
            lineHeight = small.FindChildByName("wnd_tip")->height();
        });

        SDlgTipChina wide;
        // 200 wide letters hit the limit of 800 pixels and wrap on to more than two lines.
        Inspect(wide.SetEditable(editable).AddLine(std::wstring(200, L'm')), [&] {
            EXPECT_EQ(wide.FindChildByName("wnd_tip")->width(), 800);
            EXPECT_GT(wide.FindChildByName("wnd_tip")->height(), 2 * lineHeight);
        });

        SMyDlgTipChina limited;
        Inspect(limited.SetEditable(editable).AddLine(L"one").AddLine(L"two").AddLine(L"three").SetLineCount(2), [&] {
            const auto* view = limited.FindChildByName2<SScrollView>("wnd_tip");
            // Three lines with a limit of two: the view is two lines high and scrolls, while the
            // last line keeps its full height instead of being squeezed.
            EXPECT_EQ(view->height(), 2 * lineHeight);
            EXPECT_TRUE(view->HasScrollBar(Qt::Vertical));
            EXPECT_EQ(view->GetChildren().back()->height(), lineHeight);
        });
    }
    EXPECT_THAT(rig_.TakeProblems(), testing::IsEmpty());
}

TEST_F(DialogTest, ATipLineIsPlainTextThatCanBeCopied) {
    // Holds markup, an entity, a resource reference and a format mark; in a raw string \n is a
    // backslash and a letter. The clipboard must return all of it unchanged.
    const std::wstring name = LR"(<b>"a" &amp; b</b>\n@string/x %s.mp3)";
    SMyDlgTipChina dialog(L"Title", name, L"", "", L"OK", L"");
    const int code = Run(dialog, [&] {
        rig_.Click(*dialog.FindChildByName("wnd_tip"));
        screen_.Key("ctrl+a ctrl+c Return");
    });
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), name);
}

TEST_F(DialogTest, ATooltipShowsBelowThePointerStaysOnTheScreenAndGoesWithAClick) {
    // Takes the tooltip's window to be the host created last, so no other window may be created
    // before this line.
    SHostWnd& tip = *SHostWnd::GetAll().back();
    SWindow& button = *main_.FindChildByName("button");
    const test::Point pointer = rig_.RectOf(button).Centre();
    screen_.MoveMouse(pointer);
    ASSERT_TRUE(rig_.PumpUntil([&] { return tip.IsWindowVisible(); }));
    EXPECT_EQ(tip.GetWindowRect().topLeft(), QPoint(pointer.x, pointer.y + 24));
    EXPECT_EQ(tip.FindChildByName("txt_tip")->GetWindowText(), L"A tip");
    // Showing the tip must not take activation away from the main window.
    EXPECT_TRUE(main_.IsForegroundWindow());

    rig_.Click(button);
    ASSERT_TRUE(rig_.PumpUntil([&] { return clicks_ == 1; }));
    EXPECT_FALSE(tip.IsWindowVisible());

    button.SetToolTipText(std::wstring(200, L'm'));
    main_.MoveWindow(QPoint(1200, 820));
    // The button has to see the pointer leave before a new hover can bring the tip up again.
    ASSERT_TRUE(rig_.PumpUntil([&] {
        screen_.MoveMouse({0, 0});
        return !button.underMouse();
    }));
    screen_.MoveMouse(rig_.RectOf(button).Centre());
    ASSERT_TRUE(rig_.PumpUntil([&] { return tip.IsWindowVisible(); }));
    EXPECT_LE(tip.GetWindowRect().width(), 502);
    // Near the corner the tip is pushed back until it touches both screen edges. QRect's right and
    // bottom are the last pixels inside, hence the - 1.
    EXPECT_EQ(tip.GetWindowRect().bottomRight(), QPoint(screen_.Bounds().width - 1, screen_.Bounds().height - 1));
}

} // namespace
} // namespace mivo::SOUI
