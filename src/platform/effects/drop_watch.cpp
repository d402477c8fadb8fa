#include "platform/effects/drop_watch.h"

#include <algorithm>
#include <cmath>

namespace mivo::RAE {
namespace {

/// For so many whole seconds in a row must a step hold in each pin's floors to count.
constexpr std::size_t kLastingSeconds = 3;
/// A step that is shorter is left alone: each pin's floors stray by up to a millisecond and a half from second to
/// second. A drop is a piece of the graph's pace at least, 5.3 ms while a recording runs.
constexpr double kLeastDrop = 0.003;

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
    // The second under way and those that are looked at.
    while (floors.size() > kLastingSeconds + 1) {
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
        const auto [least, most] = std::minmax_element(floors.begin(), floors.end() - 1,
                                                       [](auto a, auto b) { return a.lateness < b.lateness; });
        ranges[pin] = {least->lateness, most->lateness};
    }
    if (!inStep_) {
        // As they were at their least late: a pin that dropped sound in these seconds arrived later only after it.
        inStep_ = ranges[1].least - ranges[0].least;
        return {};
    }
    // How much later than in step each pin's floors have all been, against all of the other's: a pin owed silence
    // has come later by at least that much.
    const double pin1Later = ranges[1].least - ranges[0].most - *inStep_;
    const double pin0Later = ranges[0].least - ranges[1].most + *inStep_;
    std::array<double, kPins> owed{};
    if (pin1Later >= kLeastDrop) {
        owed[1] = pin1Later;
        *inStep_ += pin1Later;
    } else if (pin0Later >= kLeastDrop) {
        owed[0] = pin0Later;
        *inStep_ -= pin0Later;
    }
    return owed;
}

} // namespace mivo::RAE
