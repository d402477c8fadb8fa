#include "platform/effects/device_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace mivo::RAE {
namespace {

/// The line leaves out the floors that lie further above a first line through all than so many times their median
/// distance from it: the bursts after a stall, which come seconds late.
constexpr double kOutlierDistances = 5;
constexpr double kLeastDistance = 0.0001;
/// The latency has stepped where the median floor of so many seconds after a moment differs from that of as many
/// before by at least so much. A card's monitor that the server renders ahead in blocks jumps by up to 6 ms from one
/// second to the next and relaxes within seconds, which moves neither median much; a level meter that opens on a null
/// sink moves its floors by 45 ms, and a sound server that drops a piece of sound moves them by 5 ms or more for good.
constexpr std::size_t kStepSeconds = 5;
constexpr double kLeastStep = 0.004;
/// Floors further apart in the sound than this, around a pause or a stall, begin a stretch of their own. Those of
/// neighbouring seconds are up to two seconds apart.
constexpr double kLongestGapSeconds = 2.5;
/// Stretches whose offsets, brought to one moment by the slope, differ by less than this, and by as much again as the
/// slope's own doubt can account for, are at one level: the latency has come back to where it was. Steps are larger.
constexpr double kSameLevelSeconds = 0.0005;
/// It says nothing before its floors spread as far as those of 18 seconds would. A clock 200 ppm off has moved the
/// sources 3.6 ms apart by then.
constexpr double kLeastSpread = 18.0 * (18 * 18 - 1) / 12;
/// The slope across levels is fitted, and levels are found with it, so many times.
constexpr int kRounds = 3;
/// The doubt leaves out each of so many runs of floors in turn: neighbouring floors stray together, single ones don't.
constexpr int kBlocks = 10;
/// Student's t for 19 in 20 at the blocks' degrees of freedom.
constexpr double kStudent = 2.262;
/// How much of each step of the latency may be creep rather than a step that came back. Null sinks' monitors, paced
/// by the server's own timer while level meters came and went, moved 0.6 to 3.5 % of their steps in the direction that
/// reads as drift.
constexpr double kCreep = 0.04;
/// How well the floors tell where the latency is at either end of the window, in seconds: a pipe's, which stray by a
/// fifth of a millisecond, read their writer's pace 0.2 to 0.3 ppm off over ten minutes.
constexpr double kResolution = 0.0005;
/// How far the latency of a device on the server's timer may move while every sample is there, in seconds: a level
/// meter that opens on a null sink moves its monitor's floors by 45 ms, and a monitor whose arrivals crept by 51 ppm
/// had moved by 13 ms in four minutes.
constexpr double kTimerLatencyRange = 0.05;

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
};

/// A floor measured from the window's first, so that the sums keep their precision: capture times count from the
/// system's start.
struct Point {
    double x;
    double y;
};

/// One slope through groups of floors that each have an offset of their own.
struct Fit {
    double slope = 0;
    double spread = 0; ///< Sxx of all groups.
    double error = 0;  ///< Standard error of the slope if the floors strayed independently, which they don't.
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
        syy += group.yy - group.y * group.y / group.n;
    }
    Fit fit;
    if (sxx <= 0) {
        return fit;
    }
    fit.slope = sxy / sxx;
    fit.spread = sxx;
    const double freedom = floors - static_cast<double>(groups.size()) - 1;
    fit.error = freedom > 0 ? std::sqrt(std::max(syy - fit.slope * sxy, 0.0) / freedom / sxx) : 1.0;
    return fit;
}

/// Floors between steps of the latency and gaps in the sound.
struct Stretch {
    Sums sums;
    bool stepped = false; ///< Whether the latency stepped at its start.
};

/// Stretches joined where they lie at one level by `fit`, in the order of the sound.
struct Levelled {
    std::vector<Sums> levels;
    bool cameBack = false; ///< Whether the latency stepped back to a level that it had left.
};

Levelled Levels(const std::vector<Stretch>& stretches, const Fit& fit) {
    Levelled levelled;
    std::vector<Sums>& levels = levelled.levels;
    for (const Stretch& stretch : stretches) {
        const double offset = stretch.sums.Offset(fit.slope);
        const auto level = std::ranges::find_if(levels, [&](const Sums& candidate) {
            const double doubt =
                std::min(3 * fit.error * std::abs(stretch.sums.MeanX() - candidate.MeanX()), kSameLevelSeconds);
            return std::abs(candidate.Offset(fit.slope) - offset) < kSameLevelSeconds + doubt;
        });
        if (level == levels.end()) {
            levels.push_back(stretch.sums);
        } else {
            levelled.cameBack = levelled.cameBack || stretch.stepped;
            level->Add(stretch.sums);
        }
    }
    return levelled;
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::ranges::nth_element(values, middle);
    return *middle;
}

/// Sums over the points that are `kept`, less those from `skipBegin` to `skipEnd`.
Sums SumsOf(const std::vector<Point>& points, const std::vector<bool>& kept, std::size_t skipBegin = 0,
            std::size_t skipEnd = 0) {
    Sums sums;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (kept[i] && (i < skipBegin || i >= skipEnd)) {
            sums.Add(points[i].x, points[i].y);
        }
    }
    return sums;
}

/// Which points lie no further above the line through all of them than most do: not the bursts after a stall.
std::vector<bool> Kept(const std::vector<Point>& points) {
    const Sums all = SumsOf(points, std::vector<bool>(points.size(), true));
    const double slope = all.Sxx() > 0 ? all.Sxy() / all.Sxx() : 0.0;
    const double offset = all.Offset(slope);
    std::vector<double> distances;
    distances.reserve(points.size());
    for (const Point& point : points) {
        distances.push_back(point.y - offset - slope * point.x);
    }
    const double middle = Median(distances);
    std::vector<double> spread;
    spread.reserve(points.size());
    for (const double distance : distances) {
        spread.push_back(std::abs(distance - middle));
    }
    const double limit = middle + kOutlierDistances * std::max(Median(std::move(spread)), kLeastDistance);
    std::vector<bool> kept;
    kept.reserve(points.size());
    for (const double distance : distances) {
        kept.push_back(distance <= limit);
    }
    return kept;
}

/// The slope of a line through the points that are `kept`, less those from `skipBegin` to `skipEnd`.
double Line(const std::vector<Point>& points, const std::vector<bool>& kept, std::size_t skipBegin = 0,
            std::size_t skipEnd = 0) {
    const Sums sums = SumsOf(points, kept, skipBegin, skipEnd);
    return sums.Sxx() > 0 ? sums.Sxy() / sums.Sxx() : 0.0;
}

/// A block jackknife: how far a slope can be trusted, from how `slopeWithout(begin, end)`, its slope less the floors
/// from `begin` to `end`, moves as each run of floors is left out in turn.
template <class SlopeWithout>
double Jackknifed(std::size_t count, SlopeWithout slopeWithout) {
    std::array<double, kBlocks> without{};
    for (std::size_t block = 0; block < without.size(); ++block) {
        without[block] = slopeWithout(block * count / without.size(), (block + 1) * count / without.size());
    }
    const double mean = std::accumulate(without.begin(), without.end(), 0.0) / kBlocks;
    double squares = 0;
    for (const double slope : without) {
        squares += (slope - mean) * (slope - mean);
    }
    return kStudent * std::sqrt(squares * (kBlocks - 1) / kBlocks);
}

/// Where the latency stepped, and by how much: the index of the first floor after each step.
std::vector<std::pair<std::size_t, double>> Steps(const std::vector<Point>& points) {
    const std::size_t count = points.size();
    std::vector<double> jumps(count, 0.0);
    const auto median = [&](std::size_t from) {
        std::vector<double> floors;
        for (std::size_t i = from; i < from + kStepSeconds; ++i) {
            floors.push_back(points[i].y);
        }
        return Median(std::move(floors));
    };
    for (std::size_t i = kStepSeconds; i + kStepSeconds <= count; ++i) {
        jumps[i] = median(i) - median(i - kStepSeconds);
    }
    std::vector<std::pair<std::size_t, double>> steps;
    for (std::size_t i = kStepSeconds; i + kStepSeconds <= count; ++i) {
        const auto around = std::span(jumps).subspan(i - kStepSeconds, 2 * kStepSeconds);
        const bool largest =
            std::ranges::all_of(around, [&](double jump) { return std::abs(jump) <= std::abs(jumps[i]); });
        if (std::abs(jumps[i]) >= kLeastStep && largest && (steps.empty() || i - steps.back().first >= kStepSeconds)) {
            steps.emplace_back(i, jumps[i]);
        }
    }
    return steps;
}

/// One line across the stretches between steps and gaps, each level with an offset of its own.
struct LevelsLine {
    double slope;
    double spread; ///< Sxx of all levels: none where no level holds two floors.
    bool cameBack; ///< Whether the latency stepped back to a level that it had left.
};

/// The line across levels through the points that are `kept`, less those from `skipBegin` to `skipEnd`.
LevelsLine FitLevels(const std::vector<Point>& points, const std::vector<bool>& kept,
                     const std::vector<std::pair<std::size_t, double>>& steps, std::size_t skipBegin = 0,
                     std::size_t skipEnd = 0) {
    std::vector<Stretch> stretches;
    auto step = steps.begin();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool stepped = step != steps.end() && step->first == i;
        step += stepped ? 1 : 0;
        if (i == 0 || stepped || points[i].x - points[i - 1].x > kLongestGapSeconds) {
            stretches.push_back({{}, stepped});
        }
        if (kept[i] && (i < skipBegin || i >= skipEnd)) {
            stretches.back().sums.Add(points[i].x, points[i].y);
        }
    }
    std::erase_if(stretches, [](const Stretch& stretch) { return stretch.sums.n == 0; });
    std::vector<Sums> each;
    for (const Stretch& stretch : stretches) {
        each.push_back(stretch.sums);
    }
    Fit fit = FitAcross(each);
    bool cameBack = false;
    for (int round = 1; round < kRounds && fit.spread > 0; ++round) {
        const Levelled levelled = Levels(stretches, fit);
        cameBack = levelled.cameBack;
        fit = FitAcross(levelled.levels);
    }
    return {fit.slope, fit.spread, cameBack};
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
    if (static_cast<double>(seconds_.size()) > kWindowSeconds) {
        seconds_.pop_front();
    }
}

std::optional<DeviceClock::Rate> DeviceClock::Estimate(const os::SoundClock& shown) const {
    if (seconds_.size() < 2 * kBlocks) {
        return std::nullopt;
    }
    std::vector<Point> points;
    points.reserve(seconds_.size());
    Sums all;
    for (const Earliest& floor : seconds_) {
        points.push_back({floor.position - seconds_.front().position, floor.lateness - seconds_.front().lateness});
        all.Add(points.back().x, points.back().y);
    }
    if (all.Sxx() < kLeastSpread) {
        return std::nullopt;
    }
    const std::vector<bool> kept = Kept(points);
    const double slope = Line(points, kept);
    const double span = points.back().x - points.front().x;
    const std::vector<std::pair<std::size_t, double>> steps = Steps(points);
    double stepped = 0;
    for (const auto& [at, jump] : steps) {
        stepped += std::abs(jump);
    }
    // The latency may have crept between steps, by a part of each.
    const double creep = (kCreep * stepped + kResolution) / span;
    const bool onTheTimer = shown.GetKind() == os::SoundClock::Kind::SystemTimer;
    const LevelsLine levels = steps.empty() ? LevelsLine{slope, 0, false} : FitLevels(points, kept, steps);
    // A clock of its own doesn't move by milliseconds within seconds, so where the latency stepped and stayed, as it
    // does after the server dropped a piece of the sound, the steps are the latency's, and the rate is the slope
    // across the levels: a line through all the floors would read a step in the middle of ten minutes of floors as
    // drift of 2.5 ppm for each millisecond. Latency that steps back as meters come and go tilts the line through all
    // the floors much less; a device on the server's timer has no drift of its own to tell.
    if (!steps.empty() && levels.spread > 0 && !levels.cameBack && !onTheTimer) {
        return Rate{levels.slope, Jackknifed(points.size(), [&](std::size_t begin, std::size_t end) {
                                      return FitLevels(points, kept, steps, begin, end).slope;
                                  }) + creep};
    }
    // Where the latency stepped, the steps may have been drift for all the floors tell, and the latency may have crept
    // between them: the doubt spans a line whose levels have offsets of their own.
    const double jackknifed =
        Jackknifed(points.size(), [&](std::size_t begin, std::size_t end) { return Line(points, kept, begin, end); });
    // On the server's timer, as much of the slope as its latency's range over the window can explain may be creep.
    const double timerCreep = onTheTimer ? std::min(std::abs(slope), kTimerLatencyRange / span) : 0.0;
    return Rate{slope, jackknifed + std::abs(levels.slope - slope) + creep + timerCreep};
}

} // namespace mivo::RAE
