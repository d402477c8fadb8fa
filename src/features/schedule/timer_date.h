#pragma once

#include <chrono>
#include <functional>

#include "foundation/system/date_time.h"

namespace mivo {

/// Tells the local time. The scheduler asks it from its own thread.
using LocalClock = std::function<DateTime()>;

/// A point on the wall clock. No time zone is applied: 08:00 stays 08:00 when summer time begins.
using LocalInstant = std::chrono::local_time<std::chrono::milliseconds>;

LocalInstant ToInstant(const DateTime& time);
DateTime FromInstant(LocalInstant instant);

/// When a scheduled recording starts and how long it lasts. Both ends belong to it, so schedules that touch clash.
struct CTimerDate {
    /// Where a schedule lies as seen from another one, or from a point in time.
    enum Relation : int {
        kBefore = -2,
        kEndsInside = -1,
        kStartsAtEnd = 1,
        kAfter = 2,
        kEmptyAtEnd = 3,
        kCovers = 4,
    };

    bool everyDay = false;
    DateTime start;
    std::chrono::milliseconds duration{0};

    /// False for a default-constructed schedule.
    bool IsSet() const { return duration.count() != 0 || start != DateTime{}; }
    /// Whether the start is a date of the calendar and a time of the clock.
    bool IsValid() const;

    Relation Compare(const CTimerDate& other) const;
    bool IsBefore(const CTimerDate& other) const { return Compare(other) == kBefore; }
    bool ClashesWith(const CTimerDate& other) const;
    /// Whether the two would clash if both were repeated every day.
    bool ClashesInTimeOfDayWith(const CTimerDate& other) const;
    /// Whether both stand for the same occurrence. A task that lasts a whole day clashes with its own next one.
    bool StartsWith(const CTimerDate& other) const { return GetStartInstant() == other.GetStartInstant(); }

    /// kAfter when it has not begun, kCovers when it is under way, kBefore when it is over.
    Relation CompareWith(LocalInstant time) const;
    Relation CompareWith(const DateTime& time) const { return CompareWith(ToInstant(time)); }
    Relation CompareWithNow() const { return CompareWith(LocalNow()); }

    LocalInstant GetStartInstant() const { return ToInstant(start); }
    LocalInstant GetEndInstant() const { return GetStartInstant() + duration; }
    DateTime GetEndTime() const { return FromInstant(GetEndInstant()); }

    const DateTime& AddDays(int count);
    /// Moves a daily schedule that began on an earlier day to today.
    const DateTime& RollToToday(const DateTime& now = LocalNow());
};

} // namespace mivo
