#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace mivo {

/// A date and a time of day as a calendar and a clock show them.
struct DateTime {
    int year = 0;
    /// 1 is January.
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    /// 0 is Sunday.
    int dayOfWeek = 0;

    bool operator==(const DateTime&) const = default;
};

DateTime LocalNow();
DateTime ToLocalDateTime(std::chrono::system_clock::time_point time);

/// Breaks seconds since 1970 down into local time.
bool ToLocalTm(std::int64_t time, std::tm& local);

/// The seconds since 1970 of a local time, or -1. Month 0 counts as January. The time is read as standard time, so
/// one that was taken from the clock in summer comes out an hour late.
std::int64_t MakeTimeValue(int year, int month, int day, int hour, int minute, int second);

/// The current seconds since 1970. Fails when they have no local time, and then tells the user if asked to.
bool GetLocalTimeValue(std::int64_t& time, bool showError);

/// The current UTC time as a number whose decimal digits read YYMMDDhhmmss.
std::uint64_t GetSystemTimeNumber();
inline std::uint64_t GetUtcStamp() {
    return GetSystemTimeNumber();
}

} // namespace mivo
