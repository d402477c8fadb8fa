#include "foundation/text/size_text.h"

#include <array>
#include <cmath>
#include <limits>

#include "foundation/text/format.h"

namespace mivo {
namespace {

constexpr std::array kUnits = {L"B", L"KB", L"MB", L"GB", L"TB"};
constexpr std::size_t kGigabytes = 3;
constexpr std::size_t kTerabytes = 4;

std::wstring FormatScaled(const wchar_t* format, std::uint64_t bytes, std::size_t largestUnit) {
    constexpr double kStep = 1024;
    auto value = static_cast<double>(bytes);
    std::size_t unit = 0;
    for (; value >= kStep && unit < largestUnit; ++unit) {
        value /= kStep;
    }
    // Dividing by 1024 often gives an exact half, which printf would round to even (976.5625 to 976.562), not up.
    if (unit > 0) {
        value = std::nextafter(value, std::numeric_limits<double>::max());
    }
    return FormatWString(format, value, kUnits[unit]);
}

} // namespace

std::wstring FormatByteSize(std::uint64_t bytes) {
    return FormatScaled(L"%.2f%s", bytes, kGigabytes);
}

std::wstring FormatSize(std::uint64_t bytes) {
    return FormatScaled(L"%.2f %s", bytes, kGigabytes);
}

std::wstring FormatCompactSize(std::uint64_t bytes) {
    return FormatScaled(L"%g%s", bytes, kTerabytes);
}

} // namespace mivo
