#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "platform/effects/converter.h"
#include "platform/effects/drift_tracker.h"

namespace mivo::RAE {

/// The saturating sum of two live sources.
///
/// Sound waits for its counterpart, so a source that is late and then delivers a burst stays in place. A source counts
/// as silent before its pin is opened, and from when it has stayed seconds behind until it delivers again. Pin 0 is
/// the clock: pin 1 is resampled to keep step with it.
class Mixer {
public:
    static constexpr int kPins = 2;

    /// Starts afresh, putting out a working format.
    void Open(const AEFormat& output);
    /// Sets a pin's working format; what it has been given before stays.
    bool OpenPin(int pin, const AEFormat& input);
    /// Gives a pin samples and replaces them by the mix that is ready. `heldSeconds` is the sound that the source has
    /// delivered but that earlier effects hold back.
    void Process(int pin, Samples& samples, double heldSeconds);
    /// Appends all that still waits.
    void Drain(Samples& samples);

private:
    struct Pin {
        Converter converter;
        Samples waiting; ///< In the output format.
        double heldSeconds = 0.0;
        bool live = false;
        std::optional<std::chrono::steady_clock::time_point> overdueSince;
    };

    double Seconds(std::size_t values) const;
    static bool HasStopped(Pin& pin, double secondsBehind);
    double Lead() const;
    void Mix(std::size_t values, Samples& output);
    void KeepStep(std::size_t mixedValues);

    AEFormat format_;
    std::array<Pin, kPins> pins_;
    DriftTracker drift_;
    std::size_t periodValues_ = 0;
};

} // namespace mivo::RAE
