#include "features/schedule/timer_date.h"

namespace mivo {

using namespace std::chrono;

LocalInstant ToInstant(const DateTime& time) {
    return local_days(year(time.year) / time.month / time.day) + hours(time.hour) + minutes(time.minute) +
           seconds(time.second) + milliseconds(time.millisecond);
}

DateTime FromInstant(LocalInstant instant) {
    const local_days midnight = floor<days>(instant);
    const year_month_day date(midnight);
    const hh_mm_ss time(instant - midnight);
    return {
        .year = static_cast<int>(date.year()),
        .month = static_cast<int>(static_cast<unsigned>(date.month())),
        .day = static_cast<int>(static_cast<unsigned>(date.day())),
        .hour = static_cast<int>(time.hours().count()),
        .minute = static_cast<int>(time.minutes().count()),
        .second = static_cast<int>(time.seconds().count()),
        .millisecond = static_cast<int>(time.subseconds().count()),
        .dayOfWeek = static_cast<int>(weekday(midnight).c_encoding()),
    };
}

bool CTimerDate::IsValid() const {
    constexpr int kFirstYear = 1601;
    constexpr int kLastYear = 9999;
    // A field that is out of range carries over into another one.
    DateTime normalized = FromInstant(GetStartInstant());
    normalized.dayOfWeek = start.dayOfWeek;
    return normalized == start && start.year >= kFirstYear && start.year <= kLastYear && duration.count() >= 0;
}

CTimerDate::Relation CTimerDate::Compare(const CTimerDate& other) const {
    const LocalInstant begin = GetStartInstant();
    const LocalInstant end = GetEndInstant();
    const LocalInstant otherBegin = other.GetStartInstant();
    const LocalInstant otherEnd = other.GetEndInstant();
    if (begin < otherEnd) {
        if (end < otherBegin) {
            return kBefore;
        }
        return end >= otherEnd ? kCovers : kEndsInside;
    }
    if (begin > otherEnd || begin < otherBegin) {
        return kAfter;
    }
    return end > otherEnd ? kStartsAtEnd : kEmptyAtEnd;
}

bool CTimerDate::ClashesWith(const CTimerDate& other) const {
    const Relation relation = Compare(other);
    return relation != kBefore && relation != kAfter;
}

bool CTimerDate::ClashesInTimeOfDayWith(const CTimerDate& other) const {
    const auto reachesStartOf = [](const CTimerDate& first, const CTimerDate& second) {
        const milliseconds distance = second.GetStartInstant() - first.GetStartInstant();
        return distance - floor<days>(distance) <= first.duration;
    };
    return reachesStartOf(*this, other) || reachesStartOf(other, *this);
}

CTimerDate::Relation CTimerDate::CompareWith(LocalInstant time) const {
    if (GetStartInstant() > time) {
        return kAfter;
    }
    return time > GetEndInstant() ? kBefore : kCovers;
}

const DateTime& CTimerDate::AddDays(int count) {
    start = FromInstant(GetStartInstant() + days(count));
    return start;
}

const DateTime& CTimerDate::RollToToday(const DateTime& now) {
    const days behind = floor<days>(ToInstant(now)) - floor<days>(GetStartInstant());
    return everyDay && behind.count() > 0 ? AddDays(static_cast<int>(behind.count())) : start;
}

} // namespace mivo
