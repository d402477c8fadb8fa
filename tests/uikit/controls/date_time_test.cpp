/*
 * Checks the month grid, the date editor, the picker and the calendar, from plain calculation up
 * to real input. The grid and editor tests need no window and run on values alone. The picker and
 * calendar tests show one control on a private screen, send clicks and keys through it, and wait
 * with AWAIT, since input arrives through the event loop. Handlers write to a log that shows what
 * was reported, and also that nothing was.
 */
#include "control_test.h"
#include "uikit/controls/calendar_ex.h"
#include "uikit/controls/date_time_picker_ex.h"

namespace mivo::test {
namespace {

// The last day of a long month, one minute before midnight, so a single step up wraps the day or
// the hour.
constexpr DateTime kStart{2024, 1, 31, 23, 59, 0};

TEST(MonthGrid, SurroundsTheMonthWithItsNeighbours) {
    // 1 February 2024 is a Thursday, so four January days come first and the 29th lands in cell 4
    // + 28 = 32. A month that begins on a Sunday has no such days.
    const MonthGrid february({2024, 2, 10});
    EXPECT_EQ(february.DateOf(0), QDate(2024, 1, 28));
    EXPECT_EQ(february.CellOfDay(29), 32);
    EXPECT_EQ(february.DateOf(41), QDate(2024, 3, 9));
    EXPECT_EQ(MonthGrid({2023, 1, 1}).CellOfDay(1), 0);
}

TEST(DateTimeEditor, NeverLeavesAnImpossibleDate) {
    using enum DatePart;
    // Digits are typed; + and - step.
    const std::tuple<DatePart, std::string_view, std::wstring_view, DateTime> cases[] = {
        {kMonth, "+", L"02", {2024, 2, 29, 23, 59}},
        {kMonth, "-", L"12", {2024, 12, 31, 23, 59}},
        {kMonth, "13", L"3", {2024, 3, 31, 23, 59}},
        {kMonth, "20", L"02", {2024, 2, 29, 23, 59}},
        {kMonth, "0", L"01", kStart},
        {kDay, "+", L"01", {2024, 1, 1, 23, 59}},
        {kDay, "32", L"2", {2024, 1, 2, 23, 59}},
        {kHour, "+", L"00", {2024, 1, 31, 0, 59}},
        {kHour, "24", L"4", {2024, 1, 31, 4, 59}},
        {kMinute, "60", L"00", {2024, 1, 31, 23, 0}},
        {kSecond, "-", L"59", {2024, 1, 31, 23, 59, 59}},
        {kYear, "202", L"202", {202, 1, 31, 23, 59}},
        {kYear, "9999+", L"9999", {9999, 1, 31, 23, 59}},
        {kYear, "19992025", L"2025", {2025, 1, 31, 23, 59}},
    };
    // A digit that would make the number too large starts a new one: 13 is no month, so the 3
    // stands alone. Steps wrap inside their part without touching the next larger one, except the
    // year, which stops at 9999.
    for (const auto& [part, input, shown, expected] : cases) {
        DateTimeEditor editor;
        editor.SetValue(kStart);
        editor.Select(part);
        for (const char key : input) {
            key >= '0' ? editor.TypeDigit(key - '0') : editor.Step(key == '+' ? 1 : -1);
        }
        DateTime value = editor.Value();
        // The editor may fill in the weekday, which the expected values leave at zero.
        value.dayOfWeek = 0;
        EXPECT_EQ(value, expected) << input;
        EXPECT_EQ(editor.PartText(part), shown) << input;
    }
}

TEST(DateTimeEditor, TypingALeapYearKeepsTheLeapDay) {
    DateTimeEditor editor;
    editor.SetValue({2024, 2, 29});
    editor.Select(DatePart::kYear);
    // Typing 2028 passes through the year 202, which has no leap day, yet the 29th must come back.
    // Only the finished 2029 brings it down to 28.
    for (const auto& [year, day] : {std::pair<std::string_view, int>("2028", 29), {"2029", 28}}) {
        std::ranges::for_each(year, [&](char digit) { editor.TypeDigit(digit - '0'); });
        EXPECT_EQ(editor.Value().day, day);
    }
}

class Picker : public ControlTest {
protected:
    SDateTimePickerEx& ShowPicker(const std::string& attributes) {
        auto& picker = Show<SDateTimePickerEx>("<dateTimePickerEx " + attributes + "/>");
        picker.SetTime(kStart);
        picker.Subscribe<EventDateTimeChanged>([this](const auto& e) { log_.push_back(std::to_string(e.value.day)); });
        return picker;
    }
};

TEST_F(Picker, EditsThePartThatWasClicked) {
    auto& picker = ShowPicker(R"(width="300" padding="60,0,0,0")");
    screen_.Click(At(picker, {65, 16}));
    // Hours to seconds takes two steps, so the third Right must stay on the seconds rather than
    // return to the year. The wheel then turns the seconds although the pointer is over the year.
    screen_.Key("Up Right Up Right Right 0 8 Right Right Right");
    AWAIT(picker.GetWindowText(), L"2025-02-28 08:59:00");
    screen_.Wheel(At(picker, {65, 16}), 2);
    AWAIT(picker.GetWindowText(), L"2025-02-28 08:59:02");
    EXPECT_THAT(log_, IsEmpty());
}

TEST_F(Picker, ADayOfTheNextMonthIsChosenAndClosesTheCalendar) {
    auto& picker = ShowPicker(R"(dropWidth="300")");
    screen_.Click(At(picker, {picker.width() - 10, 16}));
    const QWidget& calendar = Dropped(picker);
    EXPECT_EQ(calendar.geometry(), QRect(picker.mapToGlobal(QPoint(0, 32)), QSize(300, 240)));
    // The grid of January runs on into February, and the time of day survives the choice.
    screen_.Click(ItemOf(calendar, "2024-02-03"));
    AWAIT(picker.IsDropdown(), false);
    EXPECT_EQ(picker.GetWindowText(), L"2024-02-03 23:59:00");
    EXPECT_THAT(log_, ElementsAre("3"));
}

TEST_F(Picker, WorksByKeyboardAloneAndLeavesAHiddenTimeAlone) {
    auto& picker = ShowPicker(R"(timeEnable="0")");
    screen_.Key("Tab Right Right Right Down F4");
    Dropped(picker);
    // Down made it the 30th. A month on, that is held to 29 February, and Up goes back a week to
    // the 22nd.
    screen_.Key("Next Up Return");
    AWAIT(picker.IsDropdown(), false);
    EXPECT_EQ(picker.GetWindowText(), L"2024-02-22");
    EXPECT_EQ(picker.GetTime().hour, 23);
}

using Calendar = ControlTest;

TEST_F(Calendar, StepsMonthsAndFindsToday) {
    using Changed = EventCalendarExChanged;
    auto& calendar = Show<MySCalendarEx>(R"(<calendarex2 size="280,250" margin="0" padding="0"/>)");
    EXPECT_FALSE(calendar.SetDate(2023, 2, 29));
    ASSERT_TRUE(calendar.SetDate(2024, 1, 15));
    std::vector<std::pair<QDate, int>> changes;
    calendar.Subscribe<Changed>([&](const Changed& e) { changes.emplace_back(e.date, e.cause); });
    calendar.Subscribe<EventCmd>([&] { log_.push_back("command"); });

    screen_.Click(At(calendar, {10, 15}));
    screen_.Click(At(calendar, {5, 240}));
    screen_.Wheel(At(calendar, {100, 100}), -1);
    screen_.Click(At(calendar, {140, 240}));
    AWAIT(changes.size(), 3u);
    // Changing the month lands on its first day, not on the 15th that was set.
    EXPECT_EQ(changes[0], std::pair(QDate(2023, 12, 1), Changed::kPreviousMonth));
    EXPECT_EQ(changes[1], std::pair(QDate(2024, 1, 1), Changed::kNextMonth));
    // A day of slack lets the test run across midnight.
    EXPECT_LE(changes[2].first.daysTo(QDate::currentDate()), 1);
    EXPECT_THAT(log_, IsEmpty());
}

} // namespace
} // namespace mivo::test
