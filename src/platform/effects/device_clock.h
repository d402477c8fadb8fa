#pragma once

#include <deque>
#include <optional>

namespace mivo::RAE {

/// Tells the rate of one device's clock against the monotonic clock, from the moments at which its sound was captured.
///
/// Those moments come late, never early, and by how much changes whenever the stream's latency does: another client
/// opens the source, the server resizes its buffers, a stall ends in a burst. So only the earliest arrivals count, and
/// the rate is the median of their slopes over minutes: a change of latency is a step, which moves a few slopes only.
class DeviceClock {
public:
    struct Rate {
        double slope;  ///< Seconds of the monotonic clock per second of sound, minus 1.
        double spread; ///< Between the quartiles of the slopes, which shows how far the slope can be trusted.
    };

    /// The sound from `position` on, in seconds at the device's nominal rate, was captured at `time`, in seconds.
    void Note(double time, double position);
    /// None while there is too little to go by.
    std::optional<Rate> Estimate() const;

private:
    /// The earliest arrival within a second of sound.
    struct Earliest {
        double position;
        double lateness; ///< The capture time minus the position.
    };

    std::deque<Earliest> seconds_; ///< Of the last minutes, one a second of sound.
};

} // namespace mivo::RAE
