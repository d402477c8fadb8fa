#include "platform/effects/device_clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mivo::RAE {
namespace {

/// How much sound the estimate looks back on.
constexpr std::size_t kWindowSeconds = 600;
/// Floors of neighbouring seconds further apart than this have stepped: drift moves them by a fraction of it.
constexpr double kStepSeconds = 0.001;
/// So do floors further apart in the sound, around a pause or a stall.
constexpr double kLongestGapSeconds = 1.5;
/// Stretches whose offsets, brought to one moment by the slope, differ by less than this, and by as much again as the
/// slope's own doubt can account for, are at one level: the latency has come back to where it was. Steps are larger.
constexpr double kSameLevelSeconds = 0.0005;
/// It says nothing before its floors, about the means of their levels, spread as far as the floors of one stretch of
/// 18 seconds would. A clock 200 ppm off has moved the sources 3.6 ms apart by then.
constexpr double kLeastSpread = 18.0 * (18 * 18 - 1) / 12;
/// The slope is fitted, and levels are found with it, so many times.
constexpr int kRounds = 3;

/// Sums over floors, from which their line is fitted.
struct Sums {
    double n = 0;
    double x = 0;
    double y = 0;
    double xx = 0;
    double xy = 0;
    double yy = 0;

    void Add(double position, double lateness) {
        n += 1;
        x += position;
        y += lateness;
        xx += position * position;
        xy += position * lateness;
        yy += lateness * lateness;
    }
    void Add(const Sums& other) {
        n += other.n;
        x += other.x;
        y += other.y;
        xx += other.xx;
        xy += other.xy;
        yy += other.yy;
    }
    double MeanX() const { return x / n; }
    /// Where the line of `slope` through their middle crosses position 0.
    double Offset(double slope) const { return (y - slope * x) / n; }
    double Sxx() const { return xx - x * x / n; }
    double Sxy() const { return xy - x * y / n; }
    double Syy() const { return yy - y * y / n; }
};

/// One slope through groups of floors that each have an offset of their own.
struct Fit {
    double slope = 0;
    double error = 0;  ///< Standard error of the slope.
    double spread = 0; ///< Sxx of all groups.
};

Fit FitAcross(const std::vector<Sums>& groups) {
    double floors = 0;
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (const Sums& group : groups) {
        floors += group.n;
        sxx += group.Sxx();
        sxy += group.Sxy();
        syy += group.Syy();
    }
    Fit fit;
    if (sxx <= 0) {
        return fit;
    }
    fit.slope = sxy / sxx;
    fit.spread = sxx;
    const double freedom = floors - static_cast<double>(groups.size()) - 1;
    const double residuals = std::max(syy - fit.slope * sxy, 0.0);
    fit.error = freedom > 0 ? std::sqrt(residuals / freedom / sxx) : 1.0;
    return fit;
}

/// Joins stretches that lie at one level by `fit`, in the order of the sound.
std::vector<Sums> Levels(const std::vector<Sums>& stretches, const Fit& fit) {
    std::vector<Sums> levels;
    for (const Sums& stretch : stretches) {
        const double offset = stretch.Offset(fit.slope);
        const auto level = std::ranges::find_if(levels, [&](const Sums& candidate) {
            const double doubt =
                std::min(3 * fit.error * std::abs(stretch.MeanX() - candidate.MeanX()), kSameLevelSeconds);
            return std::abs(candidate.Offset(fit.slope) - offset) < kSameLevelSeconds + doubt;
        });
        if (level == levels.end()) {
            levels.push_back(stretch);
        } else {
            level->Add(stretch);
        }
    }
    return levels;
}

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
    if (seconds_.empty()) {
        return std::nullopt;
    }
    // Measured from the first floor, so that the sums keep their precision: capture times count from the system's
    // start.
    const Earliest origin = seconds_.front();
    std::vector<Sums> stretches;
    for (std::size_t i = 0; i < seconds_.size(); ++i) {
        const Earliest& floor = seconds_[i];
        if (i == 0 || std::abs(floor.lateness - seconds_[i - 1].lateness) > kStepSeconds ||
            floor.position - seconds_[i - 1].position > kLongestGapSeconds) {
            stretches.emplace_back();
        }
        stretches.back().Add(floor.position - origin.position, floor.lateness - origin.lateness);
    }
    // The first fit gives each stretch an offset of its own; later ones share the offset of a level.
    Fit fit = FitAcross(stretches);
    for (int round = 1; round < kRounds && fit.spread > 0; ++round) {
        fit = FitAcross(Levels(stretches, fit));
    }
    if (fit.spread < kLeastSpread) {
        return std::nullopt;
    }
    return Rate{fit.slope, 2 * fit.error};
}

} // namespace mivo::RAE
