#include "platform/effects/drop_watch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mivo::RAE {
namespace {

/// For so many whole seconds in a row must a step hold in each pin's floors to count.
constexpr std::size_t kLastingSeconds = 3;
/// A step that is shorter is left alone: each pin's floors stray by up to a millisecond and a half from second to
/// second. A drop is a piece of the graph's pace at least, 5.3 ms while a recording runs.
constexpr double kLeastDrop = 0.003;
/// A step is measured against so many whole seconds before it at most, since the last step or the lining up: on a busy
/// machine the floors of single seconds stray by up to a millisecond, and only a median of many comes close to where
/// the two really were.
constexpr std::size_t kBeforeSeconds = 10;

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

} // namespace

void DropWatch::Note(int pin, double time, double position) {
    const double lateness = time - position;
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
    // The second under way, those that are looked at and those before them that a step is measured against.
    while (floors.size() > kBeforeSeconds + kLastingSeconds + 1) {
        floors.pop_front();
    }
}

std::array<double, DropWatch::kPins> DropWatch::Owed() {
    struct Range {
        double least;
        double most;
    };
    std::array<Range, kPins> ranges{};
    for (int pin = 0; pin < kPins; ++pin) {
        const std::deque<Floor>& floors = floors_[pin];
        if (floors.size() <= kLastingSeconds) {
            return {};
        }
        // The second under way may not have had its earliest arrival yet.
        const auto [least, most] = std::minmax_element(floors.end() - 1 - kLastingSeconds, floors.end() - 1,
                                                       [](auto a, auto b) { return a.lateness < b.lateness; });
        ranges[pin] = {least->lateness, most->lateness};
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
    std::array<double, kPins> owed{};
    if (pin1Later < kLeastDrop && pin0Later < kLeastDrop) {
        return owed;
    }
    const int pin = pin1Later >= kLeastDrop ? 1 : 0;
    const double step = std::max(pin == 1 ? Step() : -Step(), kLeastDrop);
    owed[pin] = step;
    *inStep_ += pin == 1 ? step : -step;
    // What came before the step is measured; a later step is measured against what came after it.
    for (std::deque<Floor>& floors : floors_) {
        floors.erase(floors.begin(), floors.end() - 1 - kLastingSeconds);
    }
    return owed;
}

/// By how much pin 1's floors less pin 0's moved between the seconds before those looked at and those looked at: the
/// median of each. Where too few seconds came before, against the two as they were in step.
double DropWatch::Step() const {
    const auto lastingFrom = [](const std::deque<Floor>& floors) {
        return (floors.end() - 1 - kLastingSeconds)->second;
    };
    const double from = std::min(lastingFrom(floors_[0]), lastingFrom(floors_[1]));
    const double to = std::max(lastingFrom(floors_[0]), lastingFrom(floors_[1]));
    std::vector<double> before;
    std::vector<double> after;
    for (auto floor0 = floors_[0].begin(); floor0 != floors_[0].end() - 1; ++floor0) {
        const auto floor1 = std::find_if(floors_[1].begin(), floors_[1].end() - 1,
                                         [&](const Floor& floor) { return floor.second == floor0->second; });
        if (floor1 == floors_[1].end() - 1) {
            continue;
        }
        const double apart = floor1->lateness - floor0->lateness;
        if (floor0->second < from) {
            before.push_back(apart);
        } else if (floor0->second >= to) {
            after.push_back(apart);
        }
    }
    const double then = before.size() < kLastingSeconds ? *inStep_ : Median(before);
    return Median(after) - then;
}

} // namespace mivo::RAE
