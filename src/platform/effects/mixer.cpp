#include "platform/effects/mixer.h"

#include <algorithm>
#include <cmath>

namespace mivo::RAE {
namespace {

// After a freeze the sources deliver their bursts one after the other, so a source may be far behind for a moment.
// It is given up when it has been overdue for the time of grace, or at once when it falls behind by the maximum.
constexpr double kOverdueSeconds = 3.0;
constexpr std::chrono::seconds kGrace{1};
constexpr double kMaxWaitingSeconds = 30.0;

} // namespace

void Mixer::Open(const AEFormat& output) {
    *this = {};
    format_ = output;
}

bool Mixer::OpenPin(int pin, const AEFormat& input) {
    Pin& target = pins_.at(pin);
    target.converter.Drain(target.waiting);
    target.live = true;
    return target.converter.Open(input, format_);
}

void Mixer::Process(int pin, Samples& samples, double heldSeconds) {
    Pin& fed = pins_.at(pin);
    Pin& other = pins_.at(1 - pin);
    fed.converter.Convert(samples, fed.waiting);
    fed.heldSeconds = heldSeconds;
    fed.live = true;
    fed.overdueSince.reset();
    other.live = other.live && !HasStopped(other, Seconds(fed.waiting.size()) - Seconds(other.waiting.size()));
    samples.clear();
    Mix(other.live ? std::min(fed.waiting.size(), other.waiting.size()) : fed.waiting.size(), samples);
    if (other.live) {
        KeepStep(samples.size());
    }
}

void Mixer::Drain(Samples& samples) {
    for (Pin& pin : pins_) {
        pin.converter.Drain(pin.waiting);
    }
    Mix(std::max(pins_[0].waiting.size(), pins_[1].waiting.size()), samples);
}

double Mixer::Seconds(std::size_t values) const {
    return static_cast<double>(values) / format_.channels / format_.rate;
}

bool Mixer::HasStopped(Pin& pin, double secondsBehind) {
    if (secondsBehind <= kOverdueSeconds) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    pin.overdueSince = pin.overdueSince.value_or(now);
    return now - *pin.overdueSince >= kGrace || secondsBehind > kMaxWaitingSeconds;
}

double Mixer::Lead() const {
    const auto delivered = [this](const Pin& pin) { return Seconds(pin.waiting.size()) + pin.heldSeconds; };
    return delivered(pins_[1]) - delivered(pins_[0]);
}

void Mixer::Mix(std::size_t values, Samples& output) {
    output.resize(output.size() + values);
    const auto sum = output.end() - static_cast<std::ptrdiff_t>(values);
    for (Pin& pin : pins_) {
        const auto end = pin.waiting.begin() + static_cast<std::ptrdiff_t>(std::min(values, pin.waiting.size()));
        std::transform(pin.waiting.begin(), end, sum, sum, std::plus());
        pin.waiting.erase(pin.waiting.begin(), end);
    }
    std::transform(sum, output.end(), sum, [](float sample) { return std::clamp(sample, -1.0f, 1.0f); });
}

void Mixer::KeepStep(std::size_t mixedValues) {
    // A stretch is spread over several seconds to make it fine enough, and is renewed long before it runs out.
    constexpr int kStretchSeconds = 10;
    drift_.Observe(Lead());
    periodValues_ += mixedValues;
    if (Seconds(periodValues_) < 1.0) {
        return;
    }
    periodValues_ = 0;
    const int distance = kStretchSeconds * format_.rate;
    pins_[1].converter.Stretch(static_cast<int>(std::lround(drift_.EndPeriod() * distance)), distance);
}

} // namespace mivo::RAE
