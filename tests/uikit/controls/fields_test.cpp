/*
 * Works the edit field and the hot key field with real keys, clicks, the clipboard and an input
 * method, then checks how key combinations map to stored codes and names. Handlers count or log
 * what the controls report, so the tests can tell a user's change from one made by the program and
 * can check the order of events. Most steps wait on the event loop, because input sent through the
 * screen is handled later.
 */
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <future>

#include "control_test.h"
#include "support/temp_dir.h"
#include "uikit/controls/ctrl_edit_ex.h"
#include "uikit/controls/hot_key_ctrl_ex.h"

namespace mivo::test {
namespace {

class Edit : public ControlTest {
protected:
    // Returns only once editing has begun, so that keys sent next reach the field. The handler is
    // attached first and counts from the very start.
    SCtrlEditEx& Focused(const std::string& xml) {
        auto& edit = Show<SCtrlEditEx>(xml);
        edit.Subscribe<EventRENotify>([this] { ++changes_; });
        rig_.Click(edit);
        EXPECT_TRUE(rig_.PumpUntil([&] { return edit.IsEditing(); }));
        return edit;
    }

    int changes_ = 0;
};

TEST_F(Edit, EditingEndsBeforeAButtonElsewhereActs) {
    auto& edit = Show<SCtrlEditEx>(R"(<edit2 accel="enter"/><button name="ok" accel="enter">OK</button>)");
    edit.Subscribe<SEvtEditStateChanged>([&](const auto& state) { log_.push_back(state.editing ? "begin" : "end"); });
    Find("ok").Subscribe<EventCmd>([&] { log_.push_back("ok"); });

    screen_.Key("Tab");
    AWAIT(edit.IsChecked(), true);
    // The button's handler may read the field, so the end of editing has to be reported before the
    // command.
    rig_.Click(edit);
    rig_.Click(Find("ok"));
    AWAIT(log_, ElementsAre("begin", "end", "ok"));
    EXPECT_FALSE(edit.IsChecked());

    // The first Enter only ends the editing.
    log_.clear();
    rig_.Click(edit);
    AWAIT(edit.IsEditing(), true);
    screen_.Key("Return");
    AWAIT(log_, ElementsAre("begin", "end"));
    // With editing over, the same key now reaches the button.
    screen_.Key("Return");
    AWAIT(log_, ElementsAre("begin", "end", "ok"));
}

TEST_F(Edit, KeepsItsLimitsAndReportsOnlyTheUsersChanges) {
    auto& edit = Focused(R"(<edit2 number="1" maxBuf="4"/>)");
    // The letter is refused and the 9 would be a fifth character, which leaves four changes. Home
    // comes last, so once the caret is at 0 the typing has been handled and the count is final.
    screen_.Type("1a.5-9");
    screen_.Key("Home");
    AWAIT(edit.GetWindowText(), L"1.5-");
    AWAIT(edit.GetSel(), (TextRange{0, 0}));
    EXPECT_EQ(changes_, 4);

    edit.SetWindowText(L"24");
    // An end of -1 means the end of the text, here 2. Setting the tip afterwards must not disturb
    // the selection.
    edit.SetSel({1, -1});
    edit.SetAttribute("tip", "Hours");
    EXPECT_EQ(edit.GetSel(), (TextRange{1, 2}));
    EXPECT_EQ(changes_, 4);
}

TEST_F(Edit, ExchangesChineseWithTheClipboardByKeysAndByItsMenu) {
    auto& edit = Focused("<edit2/>");
    screen_.SetClipboard("会议录音");
    screen_.Key("ctrl+v");
    AWAIT(edit.GetWindowText(), L"会议录音");

    edit.SetSel({2, 4});
    screen_.Key("Menu");
    AWAIT(QApplication::activePopupWidget(), testing::NotNull());
    auto& menu = dynamic_cast<QMenu&>(*QApplication::activePopupWidget());
    // The menu can be active before its window is on the screen, and the click goes through the
    // screen.
    AWAIT(screen_.WindowRect(menu.winId()).has_value(), true);
    const QList<QAction*> entries = menu.actions();
    QAction* cut = *std::ranges::find(entries, "剪切", &QAction::text);
    screen_.MoveMouse(At(menu, menu.actionGeometry(cut).topLeft()));
    screen_.Click(At(menu, menu.actionGeometry(cut).center()));
    AWAIT(edit.GetWindowText(), L"会议");
    EXPECT_TRUE(edit.IsEditing());
    // The paste counts as one change and the cut as the other. Opening the menu must not end the
    // editing.
    EXPECT_EQ(changes_, 2);

    // This process owns the clipboard and answers requests for it from its event loop. A read on
    // this thread would block that loop, so it runs on another while AWAIT handles events.
    auto clipboard = std::async(std::launch::async, [&] { return screen_.Clipboard(); });
    AWAIT(clipboard.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(clipboard.get(), "录音");
}

/// Qt's compose-key input method, with a table of our own. It has to be chosen before Qt starts.
struct ComposeTable {
    ComposeTable() {
        WriteFile(folder / "compose", "<l> <u> : \"录\"\n<y> <i> <n> : \"音\"\n");
        setenv("XCOMPOSEFILE", (folder / "compose").c_str(), 1);
        setenv("QT_IM_MODULE", "compose", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    // Runs before the folder member is destroyed, so the variable does not outlive the path it
    // names.
    ~ComposeTable() { unsetenv("XCOMPOSEFILE"); }

    TempDir folder;
};

// Bases are built in the order listed, so the environment is set before the rig is made. Swapping
// them would set it too late.
class EditWithInputMethod : private ComposeTable, public Edit {};

TEST_F(EditWithInputMethod, TakesChineseAndReportsOnlyWhatIsCommitted) {
    auto& edit = Focused(R"(<edit2 maxBuf="2"/>)");
    // Text still being composed belongs to neither the content nor the count. The event is sent
    // directly, so its effect can be checked at once.
    QInputMethodEvent unfinished("lu", {});
    QApplication::sendEvent(QApplication::focusObject(), &unfinished);
    EXPECT_EQ(edit.GetWindowText(), L"");
    EXPECT_EQ(changes_, 0);

    // Five keys commit two characters, one from "lu" and one from "yin". They fill the limit of 2
    // exactly and count as two changes.
    screen_.Type("luyin");
    AWAIT(edit.GetWindowText(), L"录音");
    EXPECT_EQ(changes_, 2);
}

TEST_F(Edit, DisabledItDimsItsCueAndTakesItsOwnTextColour) {
    auto& edit = Show<SCtrlEditEx>(R"(<edit2 cueText="任务名称" cueColor="#102030" colorTextDisable="#405060"/>)");
    auto& editor = *edit.findChild<QLineEdit*>();
    EXPECT_EQ(Accessible(editor).text(QAccessible::Name), "任务名称");
    EXPECT_EQ(editor.palette().placeholderText().color().alpha(), 255);
    edit.EnableWindow(false);
    // Disabling lowers the opacity of the cue from 255 to 178, about 70 percent.
    EXPECT_EQ(editor.palette().color(QPalette::Disabled, QPalette::PlaceholderText).alpha(), 178);
    EXPECT_EQ(editor.palette().color(QPalette::Disabled, QPalette::Text), QColor(0x405060));
}

using HotKeyField = ControlTest;

TEST_F(HotKeyField, TakesCombinationsUntilAClickElsewhere) {
    auto& field =
        Show<SHotKeyCtrlEx>(R"(<hotkeyex autoKillFocus="1" tip="Start"/><button name="other">Other</button>)");
    std::vector<HotKey> chosen;
    field.Subscribe<EventSetHotKey>([&](const auto& event) { chosen.push_back(event.hotKey); });
    rig_.Click(field);
    AWAIT(field.IsChecked(), true);

    // A modifier shows while it is held, but on its own it is no hot key, and nothing is reported
    // for it.
    screen_.KeyDown("Control_L");
    AWAIT(field.GetWindowText(), L"Ctrl+");
    screen_.KeyUp("Control_L");
    AWAIT(field.GetWindowText(), L"无");

    // A letter alone would be taken from every other program.
    screen_.Key("a shift+a F9 BackSpace ctrl+shift+1 ctrl+alt+r");
    // The second number adds up the modifiers, Alt 1, Ctrl 2 and Shift 4, so Ctrl+Shift is 6 and
    // Ctrl+Alt is 3. BackSpace reports an empty hot key.
    AWAIT(chosen, ElementsAre(HotKey{0x78, 0}, HotKey{}, HotKey{'1', 6}, HotKey{'R', 3}));

    rig_.Click(Find("other"));
    AWAIT(field.IsFocused(), false);
    EXPECT_FALSE(field.IsChecked());
    EXPECT_EQ(Accessible(field).text(QAccessible::Name), "Start");
    EXPECT_EQ(Accessible(field).text(QAccessible::Value), "Ctrl+Alt+R");
}

TEST(HotKeyNames, MatchTheStoredCodes) {
    // Names list Ctrl, Shift and Alt in that order, whatever the order pressed. A shifted
    // character goes back to its key, so a question mark is stored as the slash key with Shift.
    // The keypad's plus has a code of its own here, while its Delete shares the ordinary one.
    const std::tuple<QKeyCombination, HotKey, std::wstring> cases[] = {
        {Qt::CTRL | Qt::Key_F2, {0x71, 2}, L"Ctrl+F2"},
        {Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Down, {0x28, 7}, L"Ctrl+Shift+Alt+Down"},
        {Qt::ALT | Qt::SHIFT | Qt::Key_Question, {0xBF, 5}, L"Shift+Alt+/"},
        {QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Plus), {0x6B, 1}, L"Alt+Num +"},
        {QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Delete), {0x2E, 1}, L"Alt+Del"},
        {Qt::Key_Meta, {}, L""},
    };
    for (const auto& [keys, code, name] : cases) {
        EXPECT_EQ(ToHotKey(keys), code) << name;
        EXPECT_EQ(FormatHotkey(code), name);
    }
}

} // namespace
} // namespace mivo::test
