#include "platform/effects/drop_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/os/debug_output.h"

namespace mivo::RAE {
namespace {

/// For so many whole seconds in a row must a step hold in each pin's floors to count.
constexpr std::size_t kLastingSeconds = 3;
/// A step that is shorter is left alone: each pin's floors stray by up to a millisecond and a half from second to
/// second. A drop is a piece of the graph's pace at least, 5.3 ms while a recording runs.
constexpr double kLeastDrop = 0.003;
/// A step is measured against so many whole seconds before it at least, but in a take's first seconds, and at most: on
/// a busy machine the floors of single seconds stray by up to a millisecond, and only a median of many comes close to
/// where the two really were. Where the process stood still for two seconds, the floors of those came 6.6 ms apart:
/// twenty seconds before a step hold them among enough that stayed together.
constexpr std::size_t kBeforeSeconds = 10;
constexpr std::size_t kMostBeforeSeconds = 20;
/// In a take's first seconds, so many steady ones after a step, past those in which it may still be forming, show the
/// lockstep.
constexpr std::size_t kEarlySeconds = 5;
/// Those seconds also show whether the two are handed over in lockstep, or in a take's first seconds those after the
/// step's first three: half of them must lie within `kSteadyStray` of the median of the difference of the two pins'
/// floors, and all but one in ten within `kFarStray`. Before the pieces that PipeWire dropped from two null sinks'
/// sound, half lay within 0.06 to 0.14 ms, all but one in ten within 0.2 to 1.1 ms. On PulseAudio, where a 32 kHz null
/// sink's remap crept against another null sink's monitor, half lay 0.7 to 1.7 ms away, all but one in ten 2.0 to 2.8
/// ms; where the floors of two null sinks, or of one beside a pipe, jumped by tens of milliseconds as meters came and
/// went, half lay within 0.5 ms at times, but then all but one in ten lay 13 ms away or more.
constexpr double kSteadyStray = 0.0005;
constexpr double kFarStray = 0.0015;

/// The middle of some values, none for no values.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) {
        return *middle;
    }
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

/// How far each of some values lies from their median.
std::vector<double> Strays(const std::vector<double>& values) {
    const double level = Median(values);
    std::vector<double> strays;
    for (const double value : values) {
        strays.push_back(std::abs(value - level));
    }
    return strays;
}

/// The last `count` of some values.
std::vector<double> Latest(const std::vector<double>& values, std::size_t count) {
    return {values.end() - static_cast<std::ptrdiff_t>(std::min(count, values.size())), values.end()};
}

/// How far the differences of single seconds lay from their median.
struct Straying {
    double stray; ///< The median of how far each lay.
    double far;   ///< How far all but one in ten lay at most.
    bool steady;  ///< Whether they strayed little enough for the two to be handed over in lockstep.

    static Straying Of(const std::vector<double>& values) {
        std::vector<double> strays = Strays(values);
        const auto far = strays.begin() + static_cast<std::ptrdiff_t>(strays.size() - 1 - strays.size() / 10);
        std::nth_element(strays.begin(), far, strays.end());
        const double stray = Median(strays);
        return {stray, *far, stray <= kSteadyStray && *far <= kFarStray};
    }
};

} // namespace

void DropWatch::Note(int pin, double time, double position) {
    const double lateness = time - position - madeUp_.at(pin);
    if (!std::isfinite(lateness)) {
        return;
    }
    std::deque<Floor>& floors = floors_.at(pin);
    const double second = std::floor(position);
    if (!floors.empty() && floors.back().second == second) {
        floors.back().lateness = std::min(floors.back().lateness, lateness);
        return;
    }
    floors.push_back({second, lateness});
    // The second under way, and at most the seconds that a step is measured against and those after it that a step in
    // a take's first seconds waits for.
    while (floors.size() > kMostBeforeSeconds + kBeforeSeconds + 1) {
        floors.pop_front();
    }
}

std::array<double, DropWatch::kPins> DropWatch::Owed() {
    struct Range {
        double least;
        double most;
    };
    std::array<Range, kPins> ranges{};
    std::array<double, kPins> lastingFrom{};
    for (int pin = 0; pin < kPins; ++pin) {
        const std::deque<Floor>& floors = floors_[pin];
        if (floors.size() <= kLastingSeconds) {
            return {};
        }
        // The second under way may not have had its earliest arrival yet.
        const auto first = floors.end() - 1 - kLastingSeconds;
        const auto [least, most] =
            std::minmax_element(first, floors.end() - 1, [](auto a, auto b) { return a.lateness < b.lateness; });
        ranges[pin] = {least->lateness, most->lateness};
        lastingFrom[pin] = first->second;
    }
    if (!inStep_) {
        // As they were at their least late: a pin that dropped sound in these seconds arrived later only after it.
        inStep_ = ranges[1].least - ranges[0].least;
        return {};
    }
    // How much later than in step each pin's floors have all been, against all of the other's: a pin owed silence
    // has come later by at least that much. It is owed the step itself, which is told apart from the floors' straying
    // only by many seconds on either side of it.
    const double pin1Later = ranges[1].least - ranges[0].most - *inStep_;
    const double pin0Later = ranges[0].least - ranges[1].most + *inStep_;
    if (pin1Later < kLeastDrop && pin0Later < kLeastDrop) {
        stepFrom_.reset();
        return {};
    }
    const int pin = pin1Later >= kLeastDrop ? 1 : 0;
    stepFrom_ = stepFrom_.value_or(StepStart(pin, std::min(lastingFrom[0], lastingFrom[1])));
    const std::optional<Measured> measured = Measure(std::max(lastingFrom[0], lastingFrom[1]));
    if (!measured) {
        return {};
    }
    const double step = pin == 1 ? measured->step : -measured->step;
    std::array<double, kPins> owed{};
    if (measured->steady && step >= kLeastDrop) {
        owed[pin] = step;
        // From now on the pin's floors are taken as if its sound had not been dropped, so that the seconds before a
        // later step show whether the two stayed in lockstep.
        madeUp_[pin] += step;
        const double lasting = std::max(lastingFrom[0], lastingFrom[1]);
        for (Floor& floor : floors_[pin]) {
            if (floor.second >= lasting) {
                floor.lateness -= step;
            } else if (floor.second >= *stepFrom_) {
                // Seconds in which the step was still forming, as between two drops seconds apart that were
                // measured as one, came later by less than all of it.
                floor.lateness -= std::clamp(Later(pin, floor.second), 0.0, step);
            }
        }
    } else {
        // Not handed over in lockstep, or the difference crept: they are in step as they are now, and the seconds
        // before a later step show that they strayed.
        *inStep_ = measured->now;
    }
    if (os::IsDebugOutputEnabled()) {
        char line[200];
        std::snprintf(
            line, sizeof line,
            "drop watch: pin %d %.2f ms later from %.0f s, where the difference strayed by %.2f ms, all but one "
            "in ten seconds by %.2f ms at most: %s\n",
            pin, step * 1e3, *stepFrom_, measured->stray * 1e3, measured->far * 1e3,
            owed[pin] > 0 ? "owed" : "left alone");
        os::DebugOutput(line);
    }
    stepFrom_.reset();
    return owed;
}

/// How much later than in step `pin`'s floor of `second` came against the other's; none where either has none.
double DropWatch::Later(int pin, double second) const {
    const auto floor0 = std::ranges::find(floors_[0], second, &Floor::second);
    const auto floor1 = std::ranges::find(floors_[1], second, &Floor::second);
    if (floor0 == floors_[0].end() || floor1 == floors_[1].end()) {
        return 0;
    }
    const double later = floor1->lateness - floor0->lateness - *inStep_;
    return pin == 1 ? later : -later;
}

/// Where the step of `pin` that the seconds from `from` on show began: at the first of the seconds before them in a row
/// whose own difference already lay as far from in step. The seconds looked at may begin later, where the process
/// stood still just after the step and put the other's floors later for a while too.
double DropWatch::StepStart(int pin, double from) const {
    for (auto floor0 = floors_[0].rbegin(); floor0 != floors_[0].rend(); ++floor0) {
        if (floor0->second >= from) {
            continue;
        }
        if (Later(pin, floor0->second) < kLeastDrop) {
            break;
        }
        from = floor0->second;
    }
    return from;
}

/// By how much pin 1's floors less pin 0's moved between the seconds before the step and the seconds looked at, from
/// `to` on: the median of each. And whether the two kept in lockstep, as the seconds before the step show, or in a
/// take's first seconds those after it. None while there are too few seconds to tell.
std::optional<DropWatch::Measured> DropWatch::Measure(double to) const {
    std::vector<double> before;
    std::vector<double> since;
    std::vector<double> looked;
    for (auto floor0 = floors_[0].begin(); floor0 != floors_[0].end() - 1; ++floor0) {
        const auto floor1 = std::find_if(floors_[1].begin(), floors_[1].end() - 1,
                                         [&](const Floor& floor) { return floor.second == floor0->second; });
        if (floor1 == floors_[1].end() - 1) {
            continue;
        }
        const double apart = floor1->lateness - floor0->lateness;
        (floor0->second < *stepFrom_ ? before : since).push_back(apart);
        if (floor0->second >= to) {
            looked.push_back(apart);
        }
    }
    if (before.size() > kMostBeforeSeconds) {
        before.erase(before.begin(), before.end() - kMostBeforeSeconds);
    }
    // In a take's first seconds, those after the step, past the ones in which it may still be forming: the latest five
    // where they keep steady, as where the server dropped a piece of one source just after meters opened; where they
    // stray, as while a second piece is dropped, it waits, and ten of them give the verdict.
    const bool early = before.size() < kBeforeSeconds;
    if (early && since.size() < kLastingSeconds + kEarlySeconds) {
        return std::nullopt;
    }
    std::vector<double> judged = early ? Latest(since, kEarlySeconds) : before;
    Straying straying = Straying::Of(judged);
    if (early && !straying.steady) {
        if (since.size() < kLastingSeconds + kBeforeSeconds) {
            return std::nullopt;
        }
        judged = Latest(since, kBeforeSeconds);
        straying = Straying::Of(judged);
    }
    const double then = before.size() < kLastingSeconds ? *inStep_ : Median(before);
    const double now = Median(early ? judged : looked);
    return Measured{now - then, now, straying.stray, straying.far, straying.steady};
}

} // namespace mivo::RAE
