#pragma once

#include <string>

#include "foundation/system/date_time.h"

namespace mivo::SOUI {

enum class DatePart { kNone, kYear, kMonth, kDay, kHour, kMinute, kSecond };

/// A date and time that the user changes one part at a time, by steps or by typing digits.
class DateTimeEditor {
public:
    const DateTime& Value() const { return value_; }
    void SetValue(const DateTime& value);
    /// Keeps the time of day.
    void SetDate(int year, int month, int day);

    DatePart SelectedPart() const { return part_; }
    /// Also ends the typing of a number.
    void Select(DatePart part);

    /// Steps the selected part by +1 or -1. All parts but the year wrap round.
    void Step(int direction);
    /// Appends a digit to the number being typed, or starts a new one when that would be too large.
    void TypeDigit(int digit);

    /// The part as it is shown: padded with zeros, unless it is being typed.
    std::wstring PartText(DatePart part) const;

private:
    /// Moves a day beyond the month's end to its last day, and works out the day of the week.
    void Normalize();

    DateTime value_ = LocalNow();
    DatePart part_ = DatePart::kNone;
    int typed_ = 0;
    int dayBeforeTyping_ = 1;
};

} // namespace mivo::SOUI
