#include "support/sound.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <numeric>
#include <utility>

namespace mivo::test {
namespace {

constexpr double kFullScale = 32768;
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kWindowSeconds = 0.05;
constexpr double kHopSeconds = kWindowSeconds / 2;

/// A Hann window of `size` frames whose weights are each turned back by the tone's phase at their frame.
std::vector<std::complex<double>> ToneKernel(double hertz, int rate, std::size_t size) {
    std::vector<std::complex<double>> kernel(size);
    for (std::size_t i = 0; i < size; ++i) {
        kernel[i] = std::polar(1 - std::cos(kTurn * i / size), -kTurn * hertz * i / rate);
    }
    return kernel;
}

/// The tone's bin in the window of the first channel that begins at frame `begin`, its phase against that frame.
std::complex<double> ToneBin(const Sound& sound, const std::vector<std::complex<double>>& kernel, std::size_t begin) {
    std::complex<double> sum;
    for (std::size_t i = 0; i < kernel.size(); ++i) {
        sum += kernel[i] * static_cast<double>(sound.samples[(begin + i) * sound.channels]);
    }
    return sum;
}

/// The tone's amplitude in overlapping Hann windows.
std::vector<double> ToneLevels(const Sound& sound, double hertz) {
    const auto size = static_cast<std::size_t>(sound.rate * kWindowSeconds);
    const std::vector<std::complex<double>> kernel = ToneKernel(hertz, sound.rate, size);
    std::vector<double> levels;
    for (std::size_t begin = 0; begin + size <= sound.Frames(); begin += size / 2) {
        levels.push_back(std::abs(ToneBin(sound, kernel, begin)) * 2 / static_cast<double>(size) / kFullScale);
    }
    return levels;
}

int RampSample(int count, int channel) {
    return channel % 2 == 0 ? count : -count;
}

} // namespace

Sound Sound::FromBytes(std::string_view bytes, int rate, int channels) {
    Sound sound{rate, channels};
    sound.samples.resize(bytes.size() / sizeof(std::int16_t) / channels * channels);
    bytes.copy(reinterpret_cast<char*>(sound.samples.data()), sound.samples.size() * sizeof(std::int16_t));
    return sound;
}

std::string Sound::Bytes() const {
    return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::int16_t)};
}

Sound Sound::Slice(double from, double to) const {
    const auto at = [this](double time) {
        return samples.begin() + std::lround(std::clamp(time, 0.0, Seconds()) * rate) * channels;
    };
    return {rate, channels, {at(from), at(std::max(from, to))}};
}

Sound Sound::Channel(int index) const {
    Sound mono{rate, 1};
    for (std::size_t i = index; i < samples.size(); i += channels) {
        mono.samples.push_back(samples[i]);
    }
    return mono;
}

void Sound::Append(const Sound& more) {
    samples.insert(samples.end(), more.samples.begin(), more.samples.end());
}

Sound Tone(double hertz, double seconds, double level, int rate, int channels) {
    Sound tone{rate, channels};
    for (long i = 0; i < std::lround(seconds * rate); ++i) {
        const double value = level * (kFullScale - 1) * std::sin(kTurn * hertz * i / rate);
        tone.samples.insert(tone.samples.end(), channels, static_cast<std::int16_t>(std::lround(value)));
    }
    return tone;
}

Sound Ramp(std::size_t frames, int rate, int channels) {
    Sound ramp{rate, channels};
    for (std::size_t i = 0; i < frames; ++i) {
        for (int channel = 0; channel < channels; ++channel) {
            ramp.samples.push_back(static_cast<std::int16_t>(RampSample(static_cast<int>(i % kRampTop) + 1, channel)));
        }
    }
    return ramp;
}

double ToneLevel(const Sound& sound, double hertz) {
    const std::vector<double> levels = ToneLevels(sound, hertz);
    return levels.empty() ? 0 : std::reduce(levels.begin(), levels.end()) / levels.size();
}

double PeakToneLevel(const Sound& sound, double hertz) {
    const std::vector<double> levels = ToneLevels(sound, hertz);
    return levels.empty() ? 0 : std::ranges::max(levels);
}

double ToneSeconds(const Sound& sound, double hertz, double level) {
    return kHopSeconds * std::ranges::count_if(ToneLevels(sound, hertz), [=](double found) { return found >= level; });
}

double ToneGapSeconds(const Sound& sound, double hertz, double level) {
    const std::vector<double> levels = ToneLevels(sound, hertz);
    const auto loud = [=](double found) { return found >= level; };
    const auto first = std::ranges::find_if(levels, loud);
    const auto last = std::ranges::find_if(levels.rbegin(), levels.rend(), loud).base();
    return first < last ? kHopSeconds * std::count_if(first, last, std::not_fn(loud)) : 0;
}

double Frequency(const Sound& sound) {
    // Counts swings from well below zero to well above it, which noise around the crossings does not add to.
    const Sound mono = sound.Channel(0);
    const double threshold = Rms(mono) * kFullScale / 2;
    std::vector<std::size_t> rises;
    bool low = false;
    for (std::size_t i = 0; i < mono.samples.size(); ++i) {
        if (mono.samples[i] < -threshold) {
            low = true;
        } else if (mono.samples[i] > threshold && std::exchange(low, false)) {
            rises.push_back(i);
        }
    }
    return rises.size() < 2 ? 0 : (rises.size() - 1.0) * sound.rate / (rises.back() - rises.front());
}

double Rms(const Sound& sound) {
    double energy = 0;
    for (const double sample : sound.samples) {
        energy += sample * sample;
    }
    return sound.samples.empty() ? 0 : std::sqrt(energy / sound.samples.size()) / kFullScale;
}

double Peak(const Sound& sound) {
    int peak = 0;
    for (const int sample : sound.samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak / kFullScale;
}

RampReport CheckRamp(const Sound& sound) {
    RampReport report;
    int previous = 0;
    std::size_t silentRun = 0;
    for (std::size_t frame = 0; frame < sound.Frames(); ++frame) {
        const std::int16_t* samples = &sound.samples[frame * sound.channels];
        const int count = samples[0];
        if (count == 0) {
            ++silentRun;
            continue;
        }
        bool intact = previous == 0 || count == previous % kRampTop + 1;
        for (int channel = 1; channel < sound.channels; ++channel) {
            intact = intact && samples[channel] == RampSample(count, channel);
        }
        report.breaks += intact ? 0 : 1;
        report.silentFrames += previous == 0 ? 0 : silentRun;
        ++report.frames;
        previous = count;
        silentRun = 0;
    }
    return report;
}

std::ostream& operator<<(std::ostream& out, const RampReport& report) {
    return out << report.frames << " frames of ramp, " << report.breaks << " breaks, " << report.silentFrames
               << " silent frames within";
}

std::vector<double> ToneDelays(const Sound& sound, double hertz, double step) {
    constexpr double kDelayWindowSeconds = 0.1;
    const auto size = static_cast<std::size_t>(sound.rate * kDelayWindowSeconds);
    const auto hop = static_cast<std::size_t>(sound.rate * step);
    const std::vector<std::complex<double>> kernel = ToneKernel(hertz, sound.rate, size);
    std::vector<double> delays;
    double turns = 0;
    for (std::size_t begin = 0; begin + size <= sound.Frames(); begin += hop) {
        // The phase against the sound's start, in turns. A sine that is late by d has the phase -d * hertz, a quarter
        // turn aside.
        const double start = std::remainder(hertz * static_cast<double>(begin) / sound.rate, 1.0);
        const double phase = -std::remainder(std::arg(ToneBin(sound, kernel, begin)) / kTurn - start, 1.0);
        turns = delays.empty() ? phase : turns + std::remainder(phase - turns, 1.0);
        delays.push_back(turns / hertz);
    }
    return delays;
}

double ToneWander(const Sound& sound, double fixed, double moving, double from) {
    constexpr double kStep = 0.1;
    const std::vector<double> still = ToneDelays(sound, fixed, kStep);
    const std::vector<double> wandering = ToneDelays(sound, moving, kStep);
    const auto start = static_cast<std::size_t>(std::lround(from / kStep));
    double wander = 0;
    for (std::size_t window = start; window < std::min(still.size(), wandering.size()); ++window) {
        wander = std::max(wander, std::abs(wandering[window] - wandering[start] - still[window] + still[start]));
    }
    return wander;
}

std::vector<double> ToneMisplacement(const Sound& sound, double fixed, double moving, double ahead, double from,
                                     double step) {
    const std::vector<double> still = ToneDelays(sound, fixed, step);
    const std::vector<double> wandering = ToneDelays(sound, moving, step);
    const auto start = static_cast<std::size_t>(std::lround(from / step));
    std::vector<double> misplaced;
    for (std::size_t window = 0; window < std::min(still.size(), wandering.size()); ++window) {
        const double since = (static_cast<double>(window) - static_cast<double>(start)) * step;
        misplaced.push_back(wandering[window] - wandering[start] - still[window] + still[start] + ahead * since);
    }
    return misplaced;
}

std::ostream& operator<<(std::ostream& out, const CountBreak& place) {
    return out << "at " << place.at << ", " << place.before << " to " << place.after << " with " << place.silent
               << " frames of silence";
}

std::vector<CountBreak> FindBreaks(const Sound& channel) {
    std::vector<CountBreak> breaks;
    int previous = 0;
    std::ptrdiff_t silent = 0;
    for (std::ptrdiff_t frame = 0; frame < std::ssize(channel.samples); ++frame) {
        const int count = channel.samples[frame];
        if (count == 0) {
            silent += previous != 0 ? 1 : 0;
            continue;
        }
        if (previous != 0 && (silent > 0 || count != previous % kRampTop + 1)) {
            breaks.push_back({frame, previous, count, silent});
        }
        previous = count;
        silent = 0;
    }
    return breaks;
}

} // namespace mivo::test
