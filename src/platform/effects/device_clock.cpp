#include "platform/effects/device_clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mivo::RAE {
namespace {

/// How much sound the estimate looks back on.
constexpr std::size_t kWindowSeconds = 600;
/// It says nothing before it has this much sound. A clock 200 ppm off has moved the sources 3.6 ms apart by then, and
/// the first seconds of a stream, whose arrivals are seldom early ones, are no longer the most of it.
constexpr std::size_t kLeastSeconds = 18;
/// The earliest arrival within this many seconds is taken as the floor of the latency then. A level meter that comes
/// and goes within it changes nothing.
constexpr std::size_t kFloorSeconds = 10;
/// Early on a floor spans a quarter of what there is, but no less than this, so that the slopes between floors soon
/// have room, while a meter's stay still changes nothing.
constexpr std::size_t kShortestFloorSeconds = 5;
/// Floors at least this many seconds apart make a slope.
constexpr std::size_t kShortestDistance = 6;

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
    const std::size_t floorSeconds = std::clamp(seconds_.size() / 4, kShortestFloorSeconds, kFloorSeconds);
    std::vector<Earliest> floors;
    for (std::size_t end = floorSeconds; end <= seconds_.size(); ++end) {
        const auto begin = seconds_.begin() + static_cast<std::ptrdiff_t>(end - floorSeconds);
        floors.push_back(*std::ranges::min_element(begin, seconds_.begin() + static_cast<std::ptrdiff_t>(end), {},
                                                   &Earliest::lateness));
    }
    // Slopes between floors a sixth of the window apart: far enough to be exact, and near enough that fewer than half
    // of them straddle a lasting step of the latency, which then doesn't move their median.
    const std::size_t distance = std::max(floors.size() / 6, kShortestDistance);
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
