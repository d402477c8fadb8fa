#pragma once

#include <array>
#include <deque>
#include <optional>

namespace mivo::RAE {

/// Tells when a server dropped sound of one of two sources that keep one clock and that it hands over in lockstep,
/// as PipeWire's graph hands each moment's sound to every stream of one clock at once.
///
/// The sound of such sources arrives together, give or take how late a read found it, so the earliest arrivals of
/// each second of the one stay as far from the other's as they were when the two were lined up. Where one source's
/// step later and stay there, while the other's don't, the server dropped that much of its sound: it is owed as much
/// silence to be back in step. Steps that are shorter, or that don't last, are left alone.
///
/// Whether the two are handed over in lockstep is measured, not taken on trust: devices with paces of their own, or a
/// filter, need not be even on PipeWire, and elsewhere the floors of each source stray by milliseconds of their own. A
/// step counts only where the difference of the two's floors kept steady for seconds before it; elsewhere the watch
/// owes nothing, and takes the two as they are now to be in step.
class DropWatch {
public:
    static constexpr int kPins = 2;

    /// The sound of `pin` from `position` on, in seconds of its own, was captured at `time`, in seconds.
    void Note(int pin, double time, double position);
    /// Seconds of silence that each pin is owed for sound dropped since the last call; none at the first call, which
    /// takes the two as they were to be in step, and owes for the seconds before it at the next.
    std::array<double, kPins> Owed();

private:
    /// The earliest arrival within a second of a pin's sound.
    struct Floor {
        double second;   ///< The whole second of the position.
        double lateness; ///< The capture time minus the position.
    };

    /// Pin 1's floors less pin 0's, in seconds, across a step.
    struct Measured {
        double step;  ///< How much later pin 1 came than pin 0 after the step than before it.
        double now;   ///< Pin 1's floors less pin 0's after the step.
        double stray; ///< The median of how far the difference of single seconds lay from its median.
        double far;   ///< How far all but one in ten of them lay at most.
        bool steady;  ///< Whether they strayed little enough for the two to be handed over in lockstep.
    };

    double Later(int pin, double second) const;
    double StepStart(int pin, double from) const;
    std::optional<Measured> Measure(double to) const;

    std::array<std::deque<Floor>, kPins> floors_; ///< The last seconds of each pin.
    std::optional<double> inStep_;                ///< Pin 1's floors less pin 0's while the two are in step.
    std::optional<double> stepFrom_;              ///< The first second of a step that is looked at.
    std::array<double, kPins> madeUp_{};          ///< Seconds of silence that each pin was owed, taken off its floors.
};

} // namespace mivo::RAE
