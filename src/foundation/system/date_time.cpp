#include "foundation/system/date_time.h"

#include <mutex>

#include <cerrno>

#include "foundation/text/format.h"
#include "platform/os/alert.h"

namespace mivo {
namespace {

constexpr int kTmFirstYear = 1900;

} // namespace

DateTime LocalNow() {
    return ToLocalDateTime(std::chrono::system_clock::now());
}

DateTime ToLocalDateTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto whole = floor<seconds>(time);
    std::tm local{};
    if (!ToLocalTm(whole.time_since_epoch().count(), local)) {
        return {};
    }
    return {.year = local.tm_year + kTmFirstYear,
            .month = local.tm_mon + 1,
            .day = local.tm_mday,
            .hour = local.tm_hour,
            .minute = local.tm_min,
            .second = local.tm_sec,
            .millisecond = static_cast<int>(floor<milliseconds>(time - whole).count()),
            .dayOfWeek = local.tm_wday};
}

bool ToLocalTm(std::int64_t time, std::tm& local) {
    // The C library has a lock of its own, but ThreadSanitizer can't see that one.
    static std::mutex zoneMutex;
    const std::lock_guard lock(zoneMutex);
    tzset(); // localtime_r alone would never notice that the machine has moved to another time zone.
    const std::time_t value = time;
    return localtime_r(&value, &local) != nullptr;
}

std::int64_t MakeTimeValue(int year, int month, int day, int hour, int minute, int second) {
    if (year < kTmFirstYear || month < 0) {
        return -1;
    }
    std::tm local{};
    local.tm_year = year - kTmFirstYear;
    local.tm_mon = month == 0 ? 0 : month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    return std::max<std::int64_t>(std::mktime(&local), -1);
}

bool GetLocalTimeValue(std::int64_t& time, bool showError) {
    const std::int64_t now = std::time(nullptr);
    if (std::tm local{}; ToLocalTm(now, local)) {
        time = now;
        return true;
    }
    if (showError) {
        os::ShowAlert(L"GetLocalTimeValue", FormatWString(L"ErrorCode:%u", static_cast<unsigned>(errno)));
    }
    return false;
}

std::uint64_t GetSystemTimeNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::uint64_t number = 0;
    for (const int field : {utc.tm_year % 100, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}) {
        number = number * 100 + static_cast<std::uint64_t>(field);
    }
    return number;
}

} // namespace mivo
