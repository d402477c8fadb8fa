#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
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

    /// Of the same sound, wherever it lies. Where the server loses a source's sound, it gives each stream silence up
    /// to where its own reads fall: one stream may get a piece of the server's pace, 256 frames at 48 kHz, less.
    bool SameAs(const CountBreak& other) const {
        constexpr std::ptrdiff_t kServerPiece = 256;
        return before == other.before && after == other.after && std::abs(silent - other.silent) <= kServerPiece;
    }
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
/// Where that tone of the first channel stands in each window of 0.1 s, one every `step` seconds: how late it is, in
/// seconds, against a tone that began at the sound's start. Followed from window to window, so that it goes beyond a
/// period as long as it moves by less than half of one between two windows.
std::vector<double> ToneDelays(const Sound& sound, double hertz, double step = 0.5);
/// The most by which the `moving` tone of the first channel is ever ahead of, or behind, the `fixed` one, in seconds,
/// from `from` seconds on against where they stood then.
double ToneWander(const Sound& sound, double fixed, double moving, double from);
/// How far the `moving` tone of the first channel stands from its place beside the `fixed` one, in seconds, one every
/// `step` seconds: against where they stood `from` seconds into the sound, the moving one should be ahead by `ahead`
/// seconds for each second since, as it is when its source runs that much faster than the fixed one's.
std::vector<double> ToneMisplacement(const Sound& sound, double fixed, double moving, double ahead, double from,
                                     double step = 0.5);
/// The frequency of a first channel that holds one tone.
double Frequency(const Sound& sound);
double Rms(const Sound& sound);
double Peak(const Sound& sound);

/// What became of a ramp. Silence before and after it is ignored.
struct RampReport {
    std::size_t frames = 0;       ///< That are not silent.
    std::size_t breaks = 0;       ///< Places where the count jumps or repeats, or the channels disagree.
    std::size_t silentFrames = 0; ///< Within it.

    bool IsWhole() const { return frames > 0 && breaks == 0 && silentFrames == 0; }
};
RampReport CheckRamp(const Sound& sound);
std::ostream& operator<<(std::ostream& out, const RampReport& report);

} // namespace mivo::test
