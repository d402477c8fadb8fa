#include "foundation/text/time_text.h"

#include <array>
#include <cwchar>

#include "foundation/text/encoding.h"
#include "foundation/text/format.h"

namespace mivo {
namespace {

std::wstring FormatTm(const wchar_t* format, const std::tm& time) {
    std::array<wchar_t, 128> text{};
    return {text.data(), std::wcsftime(text.data(), text.size(), format, &time)};
}

} // namespace

std::wstring FormatSecondsHms(int seconds) {
    if (seconds < 0) {
        return L"未知";
    }
    return FormatWString(L"%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::wstring FormatDurationMs(std::uint32_t milliseconds) {
    const std::uint32_t seconds = milliseconds / 1000;
    return FormatWString(L"%.2u-%.2u-%.2u.%.3u", seconds / 3600, seconds / 60 % 60, seconds % 60, milliseconds % 1000);
}

std::string FormatDurationMsA(std::uint32_t milliseconds) {
    return WideToAnsi(FormatDurationMs(milliseconds));
}

std::wstring FormatDurationDiff(std::uint32_t a, std::uint32_t b) {
    return FormatDurationMs(a > b ? a - b : b - a);
}

std::string FormatDurationDiffA(std::uint32_t a, std::uint32_t b) {
    return WideToAnsi(FormatDurationDiff(a, b));
}

std::wstring FormatLocalTime(const std::wstring& format) {
    const DateTime now = LocalNow();
    return FormatWString(format, now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond);
}

std::wstring GetDateTimeText() {
    std::tm now{};
    return ToLocalTm(std::time(nullptr), now) ? FormatTm(L"%Y%m%d#%H-%M-%S", now) : L"Error,GetDateTime";
}

std::wstring FormatTmText(const std::tm& time) {
    return FormatTm(L"%Y-%m-%d#%H-%M-%S", time);
}

std::wstring FormatTimeValueText(std::int64_t time) {
    std::tm local{};
    return ToLocalTm(time, local) ? FormatTmText(local) : std::wstring();
}

std::wstring FormatDateTimeText(const DateTime& time) {
    return FormatWString(L"%04d-%02d-%02d %02d：%02d：%02d", time.year, time.month, time.day, time.hour, time.minute,
                         time.second);
}

std::wstring GetNowText() {
    return FormatDateTimeText(LocalNow());
}

} // namespace mivo
