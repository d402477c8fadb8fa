#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Makes test sounds and measures them. Levels are fractions of full scale.
namespace mivo::test {

/// Interleaved 16-bit samples.
struct Sound {
    int rate = 48000;
    int channels = 2;
    std::vector<std::int16_t> samples;

    static Sound FromBytes(std::string_view bytes, int rate, int channels);
    std::string Bytes() const;

    std::size_t Frames() const { return samples.size() / channels; }
    double Seconds() const { return static_cast<double>(Frames()) / rate; }
    /// Between two times in seconds, as far as there is sound.
    Sound Slice(double from, double to) const;
    Sound Last(double seconds) const { return Slice(Seconds() - seconds, Seconds()); }
    Sound Channel(int index) const;
    void Append(const Sound& more);
};

/// A sine on every channel. A second of a whole number of hertz repeats without a seam.
Sound Tone(double hertz, double seconds = 1, double level = 0.25, int rate = 48000, int channels = 2);

/// Counts from 1 to kRampTop and again, and so never looks like silence. Odd channels carry the count negated.
inline constexpr int kRampTop = 30000;
Sound Ramp(std::size_t frames = kRampTop, int rate = 48000, int channels = 2);
/// A place where a count doesn't run on: it jumps or repeats, or has silence within.
struct CountBreak {
    std::ptrdiff_t at = 0; ///< The frame where it goes on.
    int before = 0;        ///< The count before the break.
    int after = 0;         ///< The count where it goes on.
    std::ptrdiff_t silent = 0;

    /// Of the same sound, wherever it lies. Where the server loses a source's sound, it gives each stream silence from
    /// and up to where its own reads fall: one stream may get a piece of the server's pace, 256 frames at 48 kHz, less,
    /// or more, at either end.
    bool SameAs(const CountBreak& other) const {
        constexpr int kServerPiece = 256;
        const int sooner = (before - other.before + kRampTop) % kRampTop;
        return (sooner <= kServerPiece || sooner >= kRampTop - kServerPiece) && after == other.after &&
               std::abs(silent - other.silent) <= kServerPiece;
    }
    /// How many frames of the count it lost, less the silence in their place: negative where it holds more silence.
    std::ptrdiff_t Lost() const { return (after - before + kRampTop) % kRampTop - 1 - silent; }
};
std::ostream& operator<<(std::ostream& out, const CountBreak& place);
/// Where the count of a channel breaks, past the silence before it and up to the silence after it.
std::vector<CountBreak> FindBreaks(const Sound& channel);

/// The amplitude of that tone in the first channel, as the mean over windows of 50 ms.
/// Other tones should be 100 Hz away or more.
double ToneLevel(const Sound& sound, double hertz);
/// The same in the window where it is loudest: shows a tone that is there for a moment only.
double PeakToneLevel(const Sound& sound, double hertz);
/// For how long that tone is at least `level` loud.
double ToneSeconds(const Sound& sound, double hertz, double level = 0.1);
/// For how long that tone is quieter than `level` between the first and the last moment that it is that loud.
double ToneGapSeconds(const Sound& sound, double hertz, double level = 0.1);
/// Where that tone of the first channel stands in each window of `window` seconds, one every `step` seconds: how late
/// it is, in seconds, against a tone that began at the sound's start. Followed from window to window, so that it goes
/// beyond a period as long as it moves by less than half of one between two windows.
std::vector<double> ToneDelays(const Sound& sound, double hertz, double step = 0.5, double window = 0.1);
/// How far the `moving` tone of the first channel stands from its place beside the `fixed` one, in seconds, one every
/// `step` seconds: against where they stood `from` seconds into the sound, the moving one should be ahead by `ahead`
/// seconds for each second since, as it is when its source runs that much faster than the fixed one's.
std::vector<double> ToneMisplacement(const Sound& sound, double fixed, double moving, double ahead, double from,
                                     double step = 0.5);
/// Two tones that a source plays together so that its copy can be placed against another's: where the lower one stands
/// tells the place within half its period, and how the two stand against each other tells which period, within half
/// the period of their difference. That is 50 ms, more than the largest step that a server makes in a source's sound
/// (a client's fragment of 37 ms, or eight pieces of its graph at once, 42.7 ms), so that a step and its making up are
/// read as themselves, not as the nearest step within half a period. The microphone's tones and the speakers' are each
/// measured alone in a window of kPlaceWindowSeconds, whose spectrum is nought at the others and at their images.
struct PlaceTones {
    double hertz;
    double beside;
};
inline constexpr PlaceTones kMicPlace{20, 30};
inline constexpr PlaceTones kSpeakersPlace{45, 55};
inline constexpr double kPlaceWindowSeconds = 0.4;
inline constexpr double kPlaceStepSeconds = 0.1;
/// Both tones, each at `level`.
Sound Tones(PlaceTones tones, double seconds = 1, double level = 0.2, int rate = 48000, int channels = 2);
/// Where the tones of the first channel stand in each window, one every kPlaceStepSeconds, as ToneDelays tells it.
std::vector<double> PlaceDelays(const Sound& sound, PlaceTones tones);

/// A lasting step in where a tone stands.
struct ToneStep {
    double at = 0;   ///< Seconds into the sound where the tone left the place it had.
    double size = 0; ///< By how much later it stood after, in seconds: sound dropped is a step back.
};
std::ostream& operator<<(std::ostream& out, const ToneStep& step);
/// The steps by `least` seconds or more, that last a second, in delays taken one every `step` seconds.
std::vector<ToneStep> FindToneSteps(const std::vector<double>& delays, double step, double least);

/// Where a copy of a source stepped away from its place beside the other source's by a drop's size or more.
struct Departure {
    ToneStep step;
    std::optional<double> back; ///< Seconds into the sound where it was in place again, if it was.
    double madeUp = 0;          ///< By how much later it stood after that.
    bool server = false;        ///< It is the server's, and the copy keeps it: it moved the source so for every stream.
    /// It makes up a step of when the server delivered the source's sound, which it made for every stream with none of
    /// the sound lost: no recorder can tell that from a drop.
    bool latency = false;
    bool earlier = false;  ///< It makes up a step of the server's before the copies were first placed.
    bool cutShort = false; ///< The sound ended before the time to make it up had run out.
};
std::ostream& operator<<(std::ostream& out, const Departure& departure);

/// What a take promises of its copies of two sources.
struct InStep {
    double within = 0.001;    ///< Of their place beside each other, everywhere but after a departure.
    double leastDrop = 0.003; ///< A step of a piece of the server's at least, which the recorder makes up,
    /// within so many seconds. The recorder makes it up once both sources have arrived steadily for three seconds,
    /// which on a busy server may take seven.
    double backWithin = 10;
};
/// How the copies kept that promise.
struct StepJudgement {
    double worst = 0;   ///< How far from its place a copy ever stood where no departure excuses it, in seconds.
    double worstAt = 0; ///< Where, in seconds into the sound.
    std::vector<Departure> departures;

    bool Kept(const InStep& promise = {}) const;
};
std::ostream& operator<<(std::ostream& out, const StepJudgement& judgement);
/// Judges `offsets`, how far a copy stood from its place, one every `step` seconds. Where the server moved a source for
/// every stream (`server`, in the same seconds), the copy may keep that step, or a part of it, and where it moved both
/// sources so, each at its own moment, the copy may stand off by as much as the step about it. Where it made a source's
/// sound come later or sooner with none of it lost, as a plain recording's stream of it shows (`latency`), the copy may
/// keep a make-up of that step, or of a part of it, in the time that a drop is made up in: each stream is served its
/// own part.
/// Where the server disturbed a source's sound itself (`disturbed`, moments in the same seconds), the windows that hold
/// the disturbance count for no departure from the place.
StepJudgement JudgeSteps(const std::vector<double>& offsets, double step, const std::vector<ToneStep>& server,
                         const std::vector<ToneStep>& latency = {}, const std::vector<double>& disturbed = {},
                         const InStep& promise = {});
/// The steps of a source's place tones in a plain recording of it, in its own seconds.
std::vector<ToneStep> PlaceSteps(const Sound& plain, PlaceTones tones);
/// The steps of each source's place tones, as plain recordings of each beside a take show them, as steps of the
/// `moving` one's place against the `fixed` one's, in the take's seconds: the recordings began `ahead` seconds before
/// the take.
std::vector<ToneStep> ServerSteps(const Sound& fixed, PlaceTones fixedTones, const Sound& moving,
                                  PlaceTones movingTones, double ahead);
/// Moments, in a plain recording's own seconds, where its place tones stood away from where they stood just before and
/// just after: the server disturbed the source's sound for a moment, for every stream of it, with none of it lost, as
/// where a busy server fills a piece of its graph that came too late, and a window that holds it misreads the place.
std::vector<double> PlaceDisturbances(const Sound& plain, PlaceTones tones);
/// The disturbances of both sources' sound, as plain recordings of each beside a take show them, in the take's
/// seconds: the recordings began `ahead` seconds before the take.
std::vector<double> ServerDisturbances(const Sound& fixed, PlaceTones fixedTones, const Sound& moving,
                                       PlaceTones movingTones, double ahead);
/// How the copies of the `moving` place tones and the `fixed` ones kept the promise from `from` seconds on, against
/// where they stood then. The server's steps and disturbances are in the take's seconds.
StepJudgement JudgePlaces(const Sound& sound, PlaceTones fixed, PlaceTones moving, double from,
                          const std::vector<ToneStep>& server = {}, const std::vector<ToneStep>& latency = {},
                          const std::vector<double>& disturbed = {}, const InStep& promise = {});

/// The frequency of a first channel that holds one tone.
double Frequency(const Sound& sound);
double Rms(const Sound& sound);
double Peak(const Sound& sound);

/// What became of a ramp. Silence before and after it is ignored.
struct RampReport {
    std::size_t frames = 0;       ///< That are not silent.
    std::size_t silentFrames = 0; ///< Within it.
    /// Each place where the count jumps or repeats, or the channels disagree: the frame of the sound where it is, and
    /// the count there against the one due.
    std::vector<std::pair<std::size_t, long>> breaksAt;

    bool IsWhole() const { return frames > 0 && breaksAt.empty() && silentFrames == 0; }
};
RampReport CheckRamp(const Sound& sound);
std::ostream& operator<<(std::ostream& out, const RampReport& report);

} // namespace mivo::test
