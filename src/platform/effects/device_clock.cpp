#include "platform/effects/device_clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mivo::RAE {
namespace {

/// How much sound the estimate looks back on.
constexpr std::size_t kWindowSeconds = 600;
/// It looks back at least this far before it says anything.
constexpr std::size_t kLeastSeconds = 30;
/// The earliest arrival within this many seconds is taken as the floor of the latency then. A level meter that comes
/// and goes within it changes nothing.
constexpr std::size_t kFloorSeconds = 10;

} // namespace

void DeviceClock::Note(double time, double position) {
    const double lateness = time - position;
    if (!std::isfinite(lateness)) {
        return;
    }
    if (!seconds_.empty() && std::floor(seconds_.back().position) == std::floor(position)) {
        if (lateness < seconds_.back().lateness) {
            seconds_.back() = {position, lateness};
        }
        return;
    }
    seconds_.push_back({position, lateness});
    if (seconds_.size() > kWindowSeconds) {
        seconds_.pop_front();
    }
}

std::optional<DeviceClock::Rate> DeviceClock::Estimate() const {
    if (seconds_.size() < kLeastSeconds) {
        return std::nullopt;
    }
    // The floor at each second: the earliest arrival of the seconds that lead up to it. The first arrivals of a stream
    // are seldom early ones, so a floor needs all of its seconds.
    std::vector<Earliest> floors;
    for (std::size_t end = kFloorSeconds; end <= seconds_.size(); ++end) {
        const auto begin = seconds_.begin() + static_cast<std::ptrdiff_t>(end - kFloorSeconds);
        floors.push_back(*std::ranges::min_element(begin, seconds_.begin() + static_cast<std::ptrdiff_t>(end), {},
                                                   &Earliest::lateness));
    }
    // Slopes between floors a sixth of the window apart: far enough to be exact, and near enough that fewer than half
    // of them straddle a lasting step of the latency, which then doesn't move their median.
    const std::size_t distance = std::max<std::size_t>(floors.size() / 6, 5);
    std::vector<double> slopes;
    for (std::size_t later = distance; later < floors.size(); ++later) {
        const Earliest& a = floors[later - distance];
        const Earliest& b = floors[later];
        if (b.position > a.position) {
            slopes.push_back((b.lateness - a.lateness) / (b.position - a.position));
        }
    }
    if (slopes.empty()) {
        return std::nullopt;
    }
    const auto quantile = [&](double q) {
        const auto at =
            slopes.begin() + static_cast<std::ptrdiff_t>(std::lround(q * static_cast<double>(slopes.size() - 1)));
        std::ranges::nth_element(slopes, at);
        return *at;
    };
    const double median = quantile(0.5);
    return Rate{median, quantile(0.75) - quantile(0.25)};
}

} // namespace mivo::RAE
