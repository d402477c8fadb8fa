/*
 * Tests the combo box and the list box with mouse and keyboard input on a screen, and checks their
 * events, geometry, colours and accessibility. The Combo fixture fills a box with numbered items
 * and logs its selection events in the order they fire, so one comparison covers which came, which
 * didn't and in what order. Input takes effect later, so the tests wait for a state that it leads
 * to before they check the rest.
 */
#include "control_test.h"
#include "uikit/controls/combo_box_ex.h"
#include "uikit/controls/list_box_ex.h"

namespace mivo::test {
namespace {

class Combo : public ControlTest {
protected:
    SComboBox& ShowCombo(const std::string& xml, int count = 3) {
        auto& combo = Show<SComboBox>(xml);
        for (int item = 0; item < count; ++item) {
            combo.InsertItem(-1, L"item " + std::to_wstring(item), -1, 100 + item);
        }
        // Selected before the subscriptions, so the log starts empty.
        combo.SetCurSel(0);
        combo.Subscribe<EventCBSelChange>([this](const auto& e) { log_.push_back("is " + std::to_string(e.curSel)); });
        combo.Subscribe<EventCBSelChanging>(
            [this](const auto& e) { log_.push_back("was " + std::to_string(e.oldSel)); });
        return combo;
    }

    // The place is relative to the box's top left corner, so a top of 32 is the lower edge of a
    // box 32 high. The list is closed again, so the next call measures one opened afresh.
    QRect PlaceOfList(SComboBox& combo) {
        combo.DropDown();
        const QRect place = Dropped(combo).geometry().translated(-combo.GetScreenRect().topLeft());
        combo.CloseUp();
        return place;
    }
};

TEST_F(Combo, AChoiceByMouseFiresBothEventsAndOneByCodeOnlyTheFirst) {
    auto& combo = ShowCombo(R"(<comboboxEx tip="Device"/>)");
    rig_.Click(combo);
    screen_.Click(ItemOf(Dropped(combo), "item 2"));
    AWAIT(combo.IsDropdown(), false);
    EXPECT_THAT(log_, ElementsAre("is 2", "was 0"));
    EXPECT_EQ(combo.GetStateFrame(), kFrameNormal);
    EXPECT_EQ(Accessible(combo).role(), QAccessible::ComboBox);
    EXPECT_EQ(Accessible(combo).text(QAccessible::Value), "item 2");

    // The new first item moves the selected one from 2 to 3, and the selection follows it, as its
    // data 102 shows. Indices now end at 3, so 4 is refused without an event.
    combo.InsertItem(0, L"default");
    EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 102);
    EXPECT_FALSE(combo.SetCurSel(4));
    EXPECT_TRUE(combo.SetCurSel(1));
    EXPECT_THAT(log_, ElementsAre("is 2", "was 0", "is 1"));
}

TEST_F(Combo, ASecondClickOnTheBoxClosesTheList) {
    auto& combo = ShowCombo("<combobox/>");
    combo.Subscribe<EventCBDropdown>([&] { log_.push_back("open"); });
    screen_.Click(At(combo, {10, 10}));
    Dropped(combo);
    screen_.Click(At(combo, {100, 10}));
    AWAIT(combo.IsDropdown(), false);
    screen_.Key("Down");
    // A single "open" shows that the second click didn't open the list again; Down then moved the
    // selection from 0 to 1 with the list closed.
    AWAIT(log_, ElementsAre("open", "is 1"));
    EXPECT_FALSE(combo.IsDropdown());
}

TEST_F(Combo, WorksByKeyboardAndKeepsEnterAndEscapeFromTheDialogWhileOpen) {
    auto& combo = ShowCombo(R"(<combobox/><button name="ok" accel="enter"/><button name="no" accel="esc"/>)", 20);
    Find("ok").Subscribe<EventCmd>([&] { log_.push_back("ok"); });
    Find("no").Subscribe<EventCmd>([&] { log_.push_back("no"); });
    screen_.Key("Tab End space");
    const QWidget& list = Dropped(combo);
    const Point last = ItemOf(list, "item 19");
    EXPECT_TRUE(list.geometry().contains(last.x, last.y));
    screen_.Key("Up Return");
    AWAIT(combo.IsDropdown(), false);
    screen_.Key("F4");
    Dropped(combo);
    screen_.Key("Escape");
    AWAIT(combo.IsDropdown(), false);
    screen_.Key("Return");
    // End gives 19, and Up with Return gives 18. Neither Return nor Escape reached a button while
    // the list was open; only the last Return, with it closed, logs "ok".
    AWAIT(log_, ElementsAre("is 19", "is 18", "ok"));
}

TEST_F(Combo, AHandlerMayRefillTheOpenList) {
    auto& combo = ShowCombo("<combobox/>");
    combo.Subscribe<EventCBSelChange>([&] {
        // SetCurSel fires this same event, so unmuted the handler would call itself again.
        const MutedEvents muted(combo);
        combo.ResetContent();
        combo.SetCurSel(combo.InsertItem(-1, L"only"));
    });
    rig_.Click(combo);
    screen_.Click(ItemOf(Dropped(combo), "item 2"));
    AWAIT(combo.IsDropdown(), false);
    EXPECT_EQ(combo.GetWindowText(), L"only");
}

TEST_F(Combo, AnItemOfTheOpenListShowsItsTextAsATip) {
    auto& combo = ShowCombo("<comboboxEx/>");
    rig_.Click(combo);
    const Point item = ItemOf(Dropped(combo), "item 1");
    const SHostWnd& tip = *SHostWnd::GetAll().back();
    screen_.MoveMouse(item);
    AWAIT(tip.IsWindowVisible(), true);
    EXPECT_EQ(tip.FindChildByName("txt_tip")->GetWindowText(), L"item 1");
    EXPECT_TRUE(combo.IsDropdown());
}

TEST_F(Combo, TheWheelCountsOnlyWhenAllowed) {
    auto& combo = ShowCombo(
        R"(<comboboxEx/><comboboxEx name="wheeled" canWheel="1"><items><item text="a"/><item text="b"/></items></comboboxEx>)");
    screen_.Wheel(rig_.RectOf(combo).Centre(), -1);
    screen_.Wheel(rig_.RectOf(Find("wheeled")).Centre(), -2);
    // Input arrives in order, so once the second box has changed, the first has had its turn of
    // the wheel as well.
    AWAIT(Find("wheeled").GetWindowText(), L"b");
    EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(Combo, TheListFitsItsItemsAndTheScreen) {
    auto& combo = ShowCombo(
        R"(<comboboxEx class="style.cbxex.default" size="130,32"><liststyle class="style.cbxex.list"/></comboboxEx>)");
    EXPECT_EQ(PlaceOfList(combo), QRect(-1, 32, 132, 92));
    for (int item = 0; item < 9; ++item) {
        combo.InsertItem(-1, std::wstring(40, L'W'));
    }
    // The width is the box's 130 and one more on either side. Three items made the list 92 high,
    // but twelve make it only 152, so its height is limited; their long texts don't widen it until
    // dropDwonWrapContent is set.
    EXPECT_EQ(PlaceOfList(combo), QRect(-1, 32, 132, 152));
    combo.SetAttribute("dropDwonMinWidth", "200");
    combo.SetAttribute("dropDwonOffsetY", "5");
    EXPECT_EQ(PlaceOfList(combo), QRect(-1, 37, 202, 152));
    combo.SetAttribute("dropDwonWrapContent", "1");
    EXPECT_GT(PlaceOfList(combo).width(), 400);

    combo.SetAttribute("extend", "0,420,0,0");
    window_->MoveWindow(QPoint(100, 390));
    window_->UpdateLayout();
    AWAIT(screen_.WindowRect(window_->GetRoot()->winId())->y, 390);
    // Too low on the screen to open downwards, the list opens above the box: its height of 152 and
    // the offset of 5 put its top at -157.
    EXPECT_EQ(PlaceOfList(combo).top(), -152 - 5);
}

using ListBox = ControlTest;

TEST_F(ListBox, SelectsByMouseAndKeysAndMarksTheSelectedItem) {
    auto& list =
        Show<SListBoxEx>(R"(<listboxEx size="200,200" margin="0" interval="4" imageType="radio" radioSkin="gs_thumb">
        <items><item text="a"/><item text="b"/><item text="c" icon="-1"/></items></listboxEx>)");
    // Rows are 30 high with 4 between them, so they start at 0, 34 and 68. Thus 40 hits the
    // second, 70 the third, and 32 falls into a gap and hits none.
    screen_.Click(At(list, {100, 40}));
    AWAIT(list.GetCurSel(), 1);
    EXPECT_EQ(ColorAt(list, {7, 34 + 15}), kAccent);
    EXPECT_NE(ColorAt(list, {7, 15}), kAccent);
    EXPECT_EQ(list.GetToolTip({100, 70}).text, L"c");
    EXPECT_EQ(list.HitTest({100, 32}), -1);

    // Empty space keeps the selection, so the key goes on from there.
    screen_.Click(At(list, {100, 180}));
    screen_.Key("Down");
    AWAIT(list.GetCurSel(), 2);
    EXPECT_NE(ColorAt(list, {1, 68 + 15}), kAccent);

    EXPECT_FALSE(list.SetAttribute("imageType", "Check"));
    EXPECT_FALSE(list.SetAttribute("itemPadding", "1,2"));
    // Each refused value reports one problem.
    EXPECT_EQ(rig_.TakeProblems().size(), 2u);
}

} // namespace
} // namespace mivo::test
