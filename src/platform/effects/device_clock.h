#pragma once

#include <deque>
#include <optional>

namespace mivo::RAE {

/// Tells the rate of one device's clock against the monotonic clock, from the moments at which its sound was captured.
///
/// Those moments come late, never early, and by how much changes in steps whenever the stream's latency does: another
/// client opens the source or closes it again, the server resizes its buffers, a stall ends in a burst; and a server
/// that drops sound makes what follows seem later by as much. Between steps the earliest arrivals lie on a straight
/// line, whose slope is the rate. So the arrivals are cut where they step, each stretch between steps gets an offset of
/// its own, stretches that come back to a level they had before share its offset, and one slope is fitted across them
/// all: no step, however often it comes, moves it.
class DeviceClock {
public:
    struct Rate {
        double slope;  ///< Seconds of the monotonic clock per second of sound, minus 1.
        double spread; ///< Twice the slope's standard error: how far it can be trusted.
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
