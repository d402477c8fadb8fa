/*
 * Changes a DateTime through one selected part. Step and TypeDigit look up the part's range, which
 * for the day depends on the current month, and then call Normalize to keep day and weekday
 * consistent. The number being typed is kept in typed_, where 0 means that the next digit starts
 * afresh.
 */
#include "uikit/controls/date_time_editor.h"

#include <algorithm>
#include <chrono>

#include "foundation/text/format.h"

namespace mivo::SOUI {
namespace {

struct Field {
    int DateTime::*member;
    int lowest;
    int highest;
};

std::chrono::year_month MonthOf(const DateTime& value) {
    return std::chrono::year(value.year) / std::clamp(value.month, 1, 12);
}

int DaysInMonth(const DateTime& value) {
    return static_cast<int>(static_cast<unsigned>((MonthOf(value) / std::chrono::last).day()));
}

Field FieldOf(DatePart part, const DateTime& value) {
    // The order must follow DatePart from kYear on. kNone would give index -1, so it must not get
    // here.
    const Field fields[] = {
        {&DateTime::year, 1, 9999}, {&DateTime::month, 1, 12},  {&DateTime::day, 1, DaysInMonth(value)},
        {&DateTime::hour, 0, 23},   {&DateTime::minute, 0, 59}, {&DateTime::second, 0, 59},
    };
    return fields[static_cast<int>(part) - static_cast<int>(DatePart::kYear)];
}

} // namespace

void DateTimeEditor::SetValue(const DateTime& value) {
    value_ = value;
    typed_ = 0;
}

void DateTimeEditor::SetDate(int year, int month, int day) {
    value_.year = year;
    value_.month = month;
    value_.day = day;
    Normalize();
}

void DateTimeEditor::Select(DatePart part) {
    part_ = part;
    typed_ = 0;
}

void DateTimeEditor::Step(int direction) {
    if (part_ == DatePart::kNone) {
        return;
    }
    const auto [member, lowest, highest] = FieldOf(part_, value_);
    const int wanted = value_.*member + direction;
    const int count = highest - lowest + 1;
    // Adding count keeps the remainder from going negative: January less one is 1 + (0 - 1 + 12) %
    // 12 = 12.
    value_.*member =
        part_ == DatePart::kYear ? std::clamp(wanted, lowest, highest) : lowest + (wanted - lowest + count) % count;
    typed_ = 0;
    Normalize();
}

void DateTimeEditor::TypeDigit(int digit) {
    if (part_ == DatePart::kNone) {
        return;
    }
    const auto [member, lowest, highest] = FieldOf(part_, value_);
    // For 29 February 2024, typing 2 moves the day to 28, but the last digit of 2028 starts from
    // 29 again and keeps it.
    if (part_ == DatePart::kYear) {
        // The years on the way to a leap year must not cost the 29th of February.
        value_.day = dayBeforeTyping_ = typed_ == 0 ? value_.day : dayBeforeTyping_;
    }
    const int appended = typed_ * 10 + digit;
    // For the month, 1 and then 4 would make 14, so 4 starts a new number.
    typed_ = appended > highest ? digit : appended;
    // A 0 typed for the month is below the range and leaves the old value in place.
    if (typed_ >= lowest) {
        value_.*member = typed_;
    }
    Normalize();
}

std::wstring DateTimeEditor::PartText(DatePart part) const {
    const int number = value_.*FieldOf(part, value_).member;
    if (part == part_ && typed_ != 0) {
        return std::to_wstring(number);
    }
    return FormatWString(part == DatePart::kYear ? L"%04d" : L"%02d", number);
}

void DateTimeEditor::Normalize() {
    // The day is limited first, because the weekday is worked out from it: 31 March stepped to
    // April becomes the 30th.
    value_.day = std::min(value_.day, DaysInMonth(value_));
    value_.dayOfWeek = static_cast<int>(std::chrono::weekday(MonthOf(value_) / value_.day).c_encoding());
}

} // namespace mivo::SOUI
