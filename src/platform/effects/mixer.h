#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <optional>

#include "platform/effects/converter.h"
#include "platform/effects/device_clock.h"
#include "platform/effects/drop_watch.h"
#include "platform/os/sound_clock.h"

namespace mivo::RAE {

/// The saturating sum of two live sources.
///
/// Sound waits for its counterpart, so a source that is late and then delivers a burst stays in place. A source counts
/// as silent before its pin is opened, and from when it has stayed seconds behind until it delivers again. One whose
/// moments are known comes back in its place, as one whose pin opens once the other has given sound comes in at its
/// place: the other's latest sound waits for it meanwhile, and of what it brings, the silence that stands for moments
/// that are mixed already is left out.
///
/// Pin 0 is the clock: pin 1 keeps the place at which the two were lined up, and is resampled only by as much as its
/// device's clock differs from pin 0's, as the capture times of their sound tell, once the two rates have differed by
/// more than their doubt for a while. Devices that the server shows on one clock are not stretched while their rates
/// agree; where the server hands that clock's sound to both in lockstep, as it says and as their arrivals show, a
/// source whose sound it dropped gets as much silence in its place.
class Mixer {
public:
    static constexpr int kPins = 2;

    /// Starts afresh, putting out a working format.
    void Open(const AEFormat& output);
    /// Sets a pin's working format; what it has been given before stays. Its source's clock is learnt anew.
    bool OpenPin(int pin, const AEFormat& input);
    /// The sound that a pin's source gives from `position` on, in seconds of its own, was captured at `time`, in
    /// seconds of the monotonic clock, by a device that keeps `clock` as its server shows it, which hands the clock's
    /// sound to all its streams at once where `inLockstep`, after the take had been paused for `paused` seconds, whose
    /// sound was cut.
    void NoteCapture(int pin, double time, double position, const os::SoundClock& clock, bool inLockstep = false,
                     double paused = 0);
    /// What a pin is given next is silence that stands for its source's sound from `time` on, in seconds of the
    /// monotonic clock, which its device never gave.
    void NoteSilence(int pin, double time);
    /// Gives a pin samples and replaces them by the mix that is ready.
    void Process(int pin, Samples& samples);
    /// Appends all that still waits.
    void Drain(Samples& samples);

private:
    /// Samples in the output format, taken from the front.
    class Waiting {
    public:
        Samples& Back() { return samples_; }
        std::size_t size() const { return samples_.size() - front_; }
        const float* begin() const { return samples_.data() + front_; }
        void Consume(std::size_t values);
        /// Puts so many values of silence before the first.
        void Prepend(std::size_t values);

    private:
        Samples samples_;
        std::size_t front_ = 0;
    };

    /// The moment that a pin's sound stands for from where its input was at a note on.
    struct Moment {
        double time;      ///< Of the monotonic clock, in seconds.
        double inSeconds; ///< Where the pin's input was at the note.
        bool silence;
    };

    struct Pin {
        Converter converter;
        Waiting waiting;
        bool live = false;
        std::optional<std::chrono::steady_clock::time_point> overdueSince;
        double inSeconds = 0.0;  ///< Given to the pin.
        double outSeconds = 0.0; ///< Converted, in the output format.
        DeviceClock clock;
        os::SoundClock shown;     ///< As the server showed the clock of the device that captured the pin's sound last.
        int offTimerPeriods = 0;  ///< In a row, that a device shown on the system timer has seemed far off it.
        bool offTheTimer = false; ///< Whether it has for long enough to be taken at its estimate.
        bool inLockstep = false;
        double paused = 0;          ///< How long the take had been paused before the sound noted last.
        std::size_t toLeaveOut = 0; ///< Values of what it is given next that are left out.
        /// Of the sound that waits in it, and of what comes next: the first is of its first sample.
        std::deque<Moment> moments;
        /// Given up while the moments of both pins were known: it comes back in its place.
        bool awaited = false;
        bool openedLate = false; ///< Opened once the other had given sound, and not mixed yet.
        double leftOut = 0.0; ///< Seconds of the silence that it brought since, which stood for moments mixed already.
    };

    /// Where pin 1 stood when the two were lined up.
    struct Line {
        double inSeconds;
        double lengthened;         ///< How much longer pin 1's output was than its input.
        double settledSeconds = 0; ///< Of pin 1's sound since, that which has left the clock estimates' window.
        double settledDrift = 0;   ///< How much longer that should have become.
        /// How long the take has been paused since, by pin 1's notes: its device's clock ran on meanwhile, as the
        /// other's did, while as much sound of each was cut.
        double pausedSeconds = 0;
    };

    double Seconds(std::size_t values) const;
    int IndexOf(const Pin& pin) const { return static_cast<int>(&pin - pins_.data()); }
    static bool HasStopped(Pin& pin, double secondsBehind);
    void NoteMoment(Pin& pin, const Moment& moment);
    /// Where the first sample that waits in a pin is, in seconds of its input.
    double FrontOf(const Pin& pin) const;
    /// The moment of the first sample that waits in a pin, and the note that tells it. Forgets the notes before it.
    std::pair<double, const Moment&> MomentOfFront(Pin& pin);
    void GiveUp(Pin& pin, const Pin& other);
    /// Puts what a pin that was given up brings in its place. False while all of it is silence for moments mixed
    /// already, which is left out.
    bool Rejoins(Pin& pin, Pin& other);
    /// The moment of the first sample that waits in a pin by the note from `since` on that puts it earliest, a note of
    /// sound before one of silence; by any note where none is that late.
    double EarliestMomentOfFront(Pin& pin, double since);
    /// Puts what a pin whose device opened once the other had given sound brings in its place, once it has brought
    /// `least` seconds. False until then, or while the other's sound hasn't come as far as its first moment.
    bool ComesIn(Pin& pin, Pin& other, double least);
    /// How much of a live pin can be mixed while the other is silent.
    std::size_t MixableAlone(const Pin& pin, const Pin& other) const;
    void Mix(std::size_t values, Samples& output);
    double Lengthened() const;
    bool ShownOnOneClock() const;
    std::optional<DeviceClock::Rate> RateOf(Pin& pin);
    double PutSilence(Pin& pin, std::size_t frames);
    void MakeUpForDrops();
    double RateRatio(const std::optional<DeviceClock::Rate>& clock, const std::optional<DeviceClock::Rate>& stretched);
    void KeepStep(std::size_t mixedValues);
    double Drifted(double ratio);
    void KeepStepAcrossPause(double paused);
    /// To the debug output: each clock's slope and spread, and the stretch.
    void TraceStep(const std::optional<DeviceClock::Rate>& clock, const std::optional<DeviceClock::Rate>& stretched,
                   double stretch, double behind) const;

    AEFormat format_;
    std::array<Pin, kPins> pins_;
    std::optional<Line> line_;
    DropWatch drops_;          ///< Since the two were lined up.
    bool following_ = false;   ///< Whether the clocks are known to differ: they are two.
    double ratio_ = 1.0;       ///< By how much pin 1's sound is lengthened against pin 0's, as the clocks differ.
    int differingPeriods_ = 0; ///< In a row, by more than both estimates' doubt.
    int farApartPeriods_ = 0;  ///< In a row, by more than twice that.
    std::size_t periodValues_ = 0;
    std::size_t mixedValues_ = 0; ///< Put out since the start.
};

} // namespace mivo::RAE
