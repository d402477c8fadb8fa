/*
 * Formats durations, local times and current time stamps. The zone is set through TZ for the
 * length of a test, so results do not depend on the machine.
 */
#include "foundation/text/time_text.h"

#include <gmock/gmock.h>

#include "foundation/text/encoding.h"
#include "support/process.h"
#include "support/scoped_variable.h"

namespace mivo {
namespace {

using testing::MatchesRegex;

TEST(TimeText, WritesDurations) {
    EXPECT_EQ(FormatSecondsHms(0), L"00:00:00");
    EXPECT_EQ(FormatSecondsHms(3725), L"01:02:05");
    EXPECT_EQ(FormatSecondsHms(360000), L"100:00:00");
    EXPECT_EQ(FormatSecondsHms(-1), L"未知");
    // 3723004 ms are 1 h, 2 min, 3 s and 4 ms.
    EXPECT_EQ(FormatDurationMsA(3723004), "01-02-03.004");
    EXPECT_EQ(FormatDurationDiff(1000, 4000), L"00-00-03.000");
    // The order of the two times does not matter.
    EXPECT_EQ(FormatDurationDiffA(4000, 1000), "00-00-03.000");
}

TEST(TimeText, UsesTheLocalZone) {
    const test::ScopedVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    constexpr std::int64_t kWinter = 1704438189;
    // 08:03:09 in winter is 07:03:09 UTC, one hour behind.
    EXPECT_EQ(MakeTimeValue(2024, 1, 5, 8, 3, 9), kWinter);
    // Month 0 is taken as January.
    EXPECT_EQ(MakeTimeValue(2024, 0, 5, 8, 3, 9), kWinter);
    EXPECT_EQ(FormatTimeValueText(kWinter), L"2024-01-05#08-03-09");
    // The fields are read as standard time even in July, and the text shows summer time, so 12
    // becomes 13.
    EXPECT_EQ(FormatTimeValueText(MakeTimeValue(2024, 7, 1, 12, 0, 0)), L"2024-07-01#13-00-00");
    // Too far off to be turned into a date, so the text is empty.
    EXPECT_EQ(FormatTimeValueText(INT64_MAX), L"");

    const DateTime time =
        ToLocalDateTime(std::chrono::system_clock::from_time_t(kWinter) + std::chrono::milliseconds(45));
    EXPECT_EQ(time, (DateTime{2024, 1, 5, 8, 3, 9, 45, 5}));
    EXPECT_EQ(FormatDateTimeText(time), L"2024-01-05 08：03：09");
}

TEST(TimeText, StampsTheCurrentTime) {
    // Eight hours from UTC, so a stamp in local time would miss the range below.
    const test::ScopedVariable zone("TZ", "CST-8");
    // Digits run from year to second, so stamps compare as numbers; taking the time before and
    // after allows for a second ticking over.
    const std::uint64_t before = std::stoull(test::RunCommand({"date", "-u", "+%y%m%d%H%M%S"}));
    const std::uint64_t stamp = GetSystemTimeNumber();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, std::stoull(test::RunCommand({"date", "-u", "+%y%m%d%H%M%S"})));
    EXPECT_THAT(WideToUtf8(GetDateTimeText()), MatchesRegex("2[0-9]{7}#..-..-.."));
    EXPECT_THAT(WideToUtf8(FormatLocalTime(L"%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d")),
                MatchesRegex("2[0-9]{7}#..-..-..[.][0-9]{3}"));
}

} // namespace
} // namespace mivo
