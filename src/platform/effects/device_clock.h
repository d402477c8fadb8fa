#pragma once

#include <deque>
#include <optional>

#include "platform/os/sound_clock.h"

namespace mivo::RAE {

/// Tells the rate of one device's clock against the monotonic clock, from the moments at which its sound was captured.
///
/// Those moments come late, never early. How late strays from second to second, by up to several milliseconds where
/// the server renders a card's sound ahead in blocks, and changes in steps whenever the stream's latency does: another
/// client opens the source or closes it again, the server resizes its buffers, a stall ends in a burst; and a server
/// that drops sound makes what follows seem later by as much. The earliest arrival of each second is kept, and the rate
/// is the slope of a line through those floors, less the few far above it that a burst leaves.
///
/// A clock doesn't move by milliseconds within seconds, so where the latency of a device with a clock of its own
/// stepped and stayed, as it does where the server dropped a piece of its sound, the rate is the slope of one line
/// across the levels between the steps, each level with an offset of its own.
///
/// Latency that steps can also creep, and the floors then can't tell it from drift. The stated doubt says so: it counts
/// how far the slope moves as each tenth of the floors is left out in turn; where the latency stepped and came back,
/// how far the line across levels reads otherwise, and a part of each step as creep; and how well the floors tell where
/// the latency is at either end.
///
/// Latency can creep as steadily as a clock, too: a null sink's monitor delivered its sound 51 ppm early for minutes,
/// its floors as straight as a pipe's that runs so fast, while every sample was there. No floors tell those two apart.
/// But latency is bounded, and a device that the server shows on its timer keeps the rate of the monotonic clock by
/// the server's word, so where a change of its latency within that bound explains the slope, the doubt reaches back to
/// the nominal rate; a slope that would take more is drift, and the doubt shrinks as the window grows.
class DeviceClock {
public:
    /// How much sound, in seconds, the estimate looks back on.
    static constexpr double kWindowSeconds = 600;

    struct Rate {
        double slope; ///< Seconds of the monotonic clock per second of sound, minus 1.
        double doubt; ///< The true slope lies within this of `slope`, 19 times in 20.
    };

    /// The sound from `position` on, in seconds at the device's nominal rate, was captured at `time`, in seconds.
    void Note(double time, double position);
    /// None while there is too little to go by. `shown` is the device's clock as the server shows it.
    std::optional<Rate> Estimate(const os::SoundClock& shown) const;

private:
    /// The earliest arrival within a second of sound.
    struct Earliest {
        double position;
        double lateness; ///< The capture time minus the position.
    };

    std::deque<Earliest> seconds_; ///< Of the last minutes, one a second of sound.
};

} // namespace mivo::RAE
