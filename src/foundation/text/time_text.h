#pragma once

#include <cstdint>
#include <string>

#include "foundation/system/date_time.h"

namespace mivo {

/// "01:02:05", with as many hours as there are; "未知" for a negative count.
std::wstring FormatSecondsHms(int seconds);

/// "01-02-03.004".
std::wstring FormatDurationMs(std::uint32_t milliseconds);
std::string FormatDurationMsA(std::uint32_t milliseconds);
/// The distance between two millisecond counts, in either order.
std::wstring FormatDurationDiff(std::uint32_t a, std::uint32_t b);
std::string FormatDurationDiffA(std::uint32_t a, std::uint32_t b);

/// Fills a format with the local year, month, day, hour, minute, second and millisecond.
std::wstring FormatLocalTime(const std::wstring& format);
/// The local time as "20240105#08-03-09".
std::wstring GetDateTimeText();
/// "2024-01-05#08-03-09".
std::wstring FormatTmText(const std::tm& time);
/// FormatTmText of seconds since 1970; empty when they have no local time.
std::wstring FormatTimeValueText(std::int64_t time);

/// "2024-01-05 08：03：09", with full-width colons.
std::wstring FormatDateTimeText(const DateTime& time);
std::wstring GetNowText();

} // namespace mivo
