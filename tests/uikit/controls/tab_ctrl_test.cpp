/*
 * Drives a tab control whose pages lie one below another in a single scroll view, so that the
 * selected tab and the scroll position follow each other. The fixture builds three pages, A, B and
 * C, and logs the index of each newly selected tab. Tests select through clicks, keys, the wheel
 * or calls, then compare the log, the current index and the view's top offset.
 */
#include "control_test.h"
#include "uikit/controls/tab_ctrl_ex.h"

namespace mivo::test {
namespace {

class Tabs : public ControlTest {
protected:
    STabCtrlEx& ShowTabs(const std::string& attributes = {}) {
        tabs_ = &Show<STabCtrlEx>(R"(<tabctrlex size="500,400" )" + attributes + R"(>
            <socrollviewStyle scrollSpeed="100"/>
            <pages>
              <pageex title="A" height="300" tip="First"/>
              <pageex title="B" name="second" desireSize="-1,200"/>
              <pageex title="C"><edit2 name="field" height="100"/></pageex>
            </pages></tabctrlex>)");
        // Subscribed after the control is shown, so a selection made by the curSel attribute is
        // not in the log.
        tabs_->Subscribe<EventTabSelChanged>([this](const auto& e) { log_.push_back(std::to_string(e.newSel)); });
        return *tabs_;
    }

    // Needs ShowTabs first, because tabs_ is null until then.
    int Top() { return tabs_->GetScrollView().GetViewOrigin().y(); }

    STabCtrlEx* tabs_ = nullptr;
};

TEST_F(Tabs, ATabScrollsToItsPageAndScrollingSelectsTheTab) {
    auto& tabs = ShowTabs();
    // C has no height of its own and gets the 400 of the view. The pages therefore start at 0, 300
    // and 500.
    EXPECT_EQ(tabs.GetPage(2)->height(), 400);
    EXPECT_EQ(tabs.GetToolTip({10, 10}).text, L"First");
    screen_.Click(ItemOf(tabs, "C"));
    AWAIT(Top(), 500);
    screen_.Wheel(At(tabs, {400, 300}), 1);
    AWAIT(log_, ElementsAre("2", "1"));
    // The page at the top edge decides: at 300 B has just reached it, at 299 one row of A still
    // shows.
    tabs.GetScrollView().SetViewOrigin({0, 300});
    EXPECT_EQ(tabs.GetCurSel(), 1);
    tabs.GetScrollView().SetViewOrigin({0, 299});
    EXPECT_EQ(tabs.GetCurSel(), 0);

    log_.clear();
    // Choosing the current tab again does nothing unless autoItemHead is set, which scrolls back
    // to the start of its page without reporting a change.
    EXPECT_FALSE(tabs.SetCurSel(0));
    EXPECT_EQ(Top(), 299);
    tabs.SetAttribute("autoItemHead", "1");
    EXPECT_TRUE(tabs.SetCurSel(0));
    EXPECT_EQ(Top(), 0);
    tabs.Subscribe<EventTabSelChanging>([](auto& changing) { changing.cancel = true; });
    EXPECT_FALSE(tabs.SetCurSelByName("second"));
    EXPECT_EQ(Top(), 0);
    EXPECT_THAT(log_, IsEmpty());
}

TEST_F(Tabs, TheHoverEndsOnThePagesAndOffTheControl) {
    auto& tabs = ShowTabs();
    tabs.Subscribe<EventTabItemHover>([this](const auto& e) { log_.push_back("hover " + std::to_string(e.index)); });
    tabs.Subscribe<EventTabItemLeave>([this](const auto& e) { log_.push_back("leave " + std::to_string(e.index)); });
    const Point tab = ItemOf(tabs, "B");
    const QPoint inTab = tabs.mapFromGlobal(QPoint(tab.x, tab.y));
    const QRgb idle = ColorAt(tabs, inTab);

    screen_.MoveMouse(tab);
    AWAIT(log_, ElementsAre("hover 1"));
    EXPECT_NE(ColorAt(tabs, inTab), idle);
    screen_.MoveMouse(At(tabs, {400, 100}));
    AWAIT(log_, ElementsAre("hover 1", "leave 1"));
    EXPECT_EQ(ColorAt(tabs, inTab), idle);

    screen_.MoveMouse(ItemOf(tabs, "C"));
    // Waits for the hover on C, so that the pointer does not move on before it has registered.
    AWAIT(log_.size(), 3U);
    screen_.MoveMouse(EmptySpace());
    AWAIT(log_, ElementsAre("hover 1", "leave 1", "hover 2", "leave 2"));
}

TEST_F(Tabs, KeysWrapRoundAndTabBringsAFieldIntoView) {
    auto& tabs = ShowTabs();
    screen_.Key("Tab Up Down Right End Home");
    // Up from the first tab wraps to the last, 2, and Down wraps back to 0.
    AWAIT(log_, ElementsAre("2", "0", "1", "2", "0"));
    screen_.Key("Tab");
    AWAIT(Find("field").IsFocused(), true);
    EXPECT_TRUE(tabs.GetScreenRect().contains(Find("field").GetScreenRect()));
}

TEST_F(Tabs, TheCurrentTabStaysWithItsPageAsOthersComeAndGo) {
    auto& tabs = ShowTabs(R"(curSel="1")");
    EXPECT_EQ(Top(), 300);
    EXPECT_EQ(tabs.InsertItem("<window/>"), -1);
    EXPECT_EQ(tabs.InsertItem(R"(<pageex title="New" height="50"/>)", 0), 0);
    // The new page pushes B from 1 to 2. C then starts at 50 + 300 + 200 = 550.
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_TRUE(tabs.SetCurSelByTitle(L"C"));
    EXPECT_EQ(Top(), 550);

    EXPECT_TRUE(tabs.RemoveItem(1));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // Removes the current page and asks for tab 9, which does not exist; the last remaining tab is
    // taken instead.
    EXPECT_TRUE(tabs.RemoveItem(2, 9));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(Top(), 50);
    tabs.RemoveAllItems();
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.GetItemCount(), 0);
}

} // namespace
} // namespace mivo::test
