/*
 * Shows small controls from markup in a test window, works them through attributes, calls, or
 * simulated pointer and key input, and checks their state, size and pixels. Input takes effect
 * while events run, so results that depend on it are awaited, and plain expectations follow once
 * the state has settled. Event handlers append to a shared log, which thereby proves the number
 * and order of events too.
 */
#include "control_test.h"
#include "uikit/controls/slider_bar_ex.h"
#include "uikit/controls/stars_rating.h"
#include "uikit/controls/timer_wnd.h"

namespace mivo::test {
namespace {

using SmallControls = ControlTest;

TEST_F(SmallControls, TheTimerFormatsItsSeconds) {
    // 3725 s is 1 h, 2 min and 5 s. A negative time shows as zero, and 360000 s shows that hours
    // run past 99 without wrapping.
    auto& timer = Show<STimerWnd>(R"(<timerWnd autoStart="0"/>)");
    for (const auto& [seconds, text] :
         {std::pair(3725, L"01 : 02 : 05"), {-5, L"00 : 00 : 00"}, {360000, L"100 : 00 : 00"}}) {
        timer.SetSeconds(seconds);
        EXPECT_EQ(timer.GetWindowText(), text);
    }
    timer.SetSpace(false);
    EXPECT_EQ(timer.GetWindowText(), L"100:00:00");
}

TEST_F(SmallControls, TheTimerLeavesPausesOut) {
    auto& timer = Show<STimerWnd>(R"(<timerWnd autoStart="0" speed="40"/><timerWnd name="unpaused"/>)");
    int counted = 0;
    int passed = 0;
    timer.Subscribe<EventTwTiming>([&](const auto& timing) { counted = timing.seconds; });
    timer.Subscribe("EVT_ANI_STOP", [&](EventArgs&) { log_.push_back("stopped"); });
    // This second timer is the yardstick: its two ticks prove that time went by while the first
    // stood still.
    Find("unpaused").Subscribe<EventTwTiming>([&] { ++passed; });
    timer.Start();
    timer.Pause();
    AWAIT(passed, testing::Ge(2));
    EXPECT_EQ(counted, 0);

    const auto resumed = std::chrono::steady_clock::now();
    timer.Resume();
    AWAIT(counted, testing::Gt(0));
    // The start was read before Resume, so the elapsed time is an upper bound. A count of 3 would
    // need over 2500 ms, so paused seconds that leaked in would fail here.
    EXPECT_LT(std::chrono::milliseconds(counted * 1000 - 500), std::chrono::steady_clock::now() - resumed);
    window_->DestroyWindow();
    EXPECT_THAT(log_, ElementsAre("stopped"));
}

TEST_F(SmallControls, StarsFollowThePointerAndTheKeys) {
    auto& stars = Show<SStarsRating>(
        R"(<starsrating starfore="gs_star1" starchoose="gs_star2" stargap="4" starnums="5" starchoosenums="3"/>)");
    stars.Subscribe<EventCmd>([&] { log_.push_back(std::to_string(stars.GetChosenCount())); });
    // Five stars of 20 pixels and four gaps of 4 make 116. A gap belongs to the star on its left:
    // x = 23 still means one star, 24 means two.
    EXPECT_EQ(stars.size(), QSize(116, 20));
    for (const auto& [x, count] : {std::pair(23, 1), {24, 2}, {115, 5}}) {
        screen_.MoveMouse(At(stars, {x, 10}));
        AWAIT(stars.GetChosenCount(), count);
    }
    screen_.Click(At(stars, {60, 10}));
    AWAIT(log_, ElementsAre("3"));
    screen_.Key("Tab Left space");
    // Hovering logged nothing; a click or the space key reports the choice.
    AWAIT(log_, ElementsAre("3", "2"));
    EXPECT_EQ(ColorAt(stars, {34, 10}), kAccent);
    EXPECT_NE(ColorAt(stars, {58, 10}), kAccent);
}

TEST_F(SmallControls, TheSliderFillsFromTheMiddle) {
    // The rail of the first ends half a thumb before the ends of the track; the pitch dialog's fills the track.
    Show<SWindow>(
        R"(<sliderbarEx name="inset" size="414,20"/><sliderbarEx name="whole" size="414,20" thumbInRail="1"/>)");
    for (const char* name : {"inset", "whole"}) {
        SCOPED_TRACE(name);
        auto& slider = Find<SSliderBarEx>(name);
        // Just either side of the middle of the track.
        const auto filled = [&] {
            return std::pair(ColorAt(slider, {204, 10}) == kAccent, ColorAt(slider, {210, 10}) == kAccent);
        };
        EXPECT_EQ(filled(), std::pair(false, false));
        screen_.Drag(At(slider, {207, 10}), At(slider, {307, 10}));
        // 100 pixels give 50 steps on both rails, so the rail's length changes the painting but
        // not the value.
        AWAIT(slider.GetValue(), 50);
        EXPECT_EQ(filled(), std::pair(false, true));
        screen_.Key("Home");
        AWAIT(slider.GetValue(), -100);
        EXPECT_EQ(filled(), std::pair(true, false));
    }
}

TEST_F(SmallControls, AMissingIconIsReportedAndTheOldOneStays) {
    auto& icon = Show<SWindow>(R"(<iconex src2="ICON_LOGO:29"/>)");
    EXPECT_FALSE(icon.SetAttribute("src2", "ICON_NONE:16"));
    // A size that is not a number is refused just like an unknown icon.
    EXPECT_FALSE(icon.SetAttribute("src2", "ICON_LOGO:big"));
    EXPECT_THAT(rig_.TakeProblems(), testing::Not(IsEmpty()));
    EXPECT_EQ(icon.GetDesiredSize(), QSize(29, 29));
}

} // namespace
} // namespace mivo::test
