#include "support/sound.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <functional>
#include <numbers>
#include <numeric>
#include <ostream>
#include <ranges>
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

/// A step is read as the median of the second's windows after those that hold part of it.
constexpr double kSettledSeconds = 1;
/// A plain recording's place tones stand where they stood to within a microsecond or two, but where the server
/// disturbed its sound: 0.07 to 0.39 ms away, where a busy PipeWire server disturbed the sound of both sources at once.
constexpr double kLeastDisturbance = 0.00002;
/// How far from where the plain recordings put a step of the server's a copy may show it, in seconds: the plain
/// recordings' seconds are matched to the take's only as closely as their starts were seen.
constexpr double kServerStepReach = 1;

/// How many windows one every `step` seconds hold part of a step of a place tone.
std::size_t Straddled(double step) {
    return static_cast<std::size_t>(std::lround(kPlaceWindowSeconds / step));
}

/// Of `count` values from `from` on, as far as there are any; the last value where there are none.
double MedianOf(const std::vector<double>& values, std::size_t from, std::size_t count) {
    if (values.empty()) {
        return 0;
    }
    from = std::min(from, values.size() - 1);
    std::vector<double> some(values.begin() + static_cast<std::ptrdiff_t>(from),
                             values.begin() + static_cast<std::ptrdiff_t>(std::min(from + count, values.size())));
    std::ranges::nth_element(some, some.begin() + static_cast<std::ptrdiff_t>(some.size() / 2));
    return some[some.size() / 2];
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
        if (!intact) {
            report.breaksAt.emplace_back(frame, static_cast<long>(count) - (previous % kRampTop + 1));
        }
        report.silentFrames += previous == 0 ? 0 : silentRun;
        ++report.frames;
        previous = count;
        silentRun = 0;
    }
    return report;
}

std::ostream& operator<<(std::ostream& out, const RampReport& report) {
    out << report.frames << " frames of ramp, " << report.breaksAt.size() << " breaks, " << report.silentFrames
        << " silent frames within";
    constexpr std::size_t kBreaksShown = 4;
    for (const auto& [frame, jump] : report.breaksAt | std::views::take(kBreaksShown)) {
        out << "; at frame " << frame << " the count jumps by " << jump;
    }
    return out;
}

std::vector<double> ToneDelays(const Sound& sound, double hertz, double step, double window) {
    const auto size = static_cast<std::size_t>(std::lround(sound.rate * window));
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

Sound Tones(PlaceTones tones, double seconds, double level, int rate, int channels) {
    Sound sum = Tone(tones.hertz, seconds, level, rate, channels);
    const Sound beside = Tone(tones.beside, seconds, level, rate, channels);
    std::ranges::transform(sum.samples, beside.samples, sum.samples.begin(), std::plus<>());
    return sum;
}

std::vector<double> PlaceDelays(const Sound& sound, PlaceTones tones) {
    const std::vector<double> fine = ToneDelays(sound, tones.hertz, kPlaceStepSeconds, kPlaceWindowSeconds);
    const std::vector<double> beside = ToneDelays(sound, tones.beside, kPlaceStepSeconds, kPlaceWindowSeconds);
    // Each is right but for whole periods of its own; their difference in turns is right but for whole turns.
    const double difference = tones.beside - tones.hertz;
    std::vector<double> delays;
    double coarse = 0;
    for (std::size_t window = 0; window < fine.size(); ++window) {
        const double turns = std::remainder(beside[window] * tones.beside - fine[window] * tones.hertz, 1.0);
        coarse =
            window == 0 ? turns / difference : coarse + std::remainder(turns / difference - coarse, 1 / difference);
        delays.push_back(fine[window] + std::round((coarse - fine[window]) * tones.hertz) / tones.hertz);
    }
    return delays;
}

std::ostream& operator<<(std::ostream& out, const ToneStep& step) {
    return out << std::showpos << step.size * 1e3 << std::noshowpos << " ms at " << step.at << " s";
}

std::vector<ToneStep> FindToneSteps(const std::vector<double>& delays, double step, double least) {
    const auto windows = static_cast<std::size_t>(std::lround(kSettledSeconds / step));
    const std::size_t straddled = Straddled(step);
    std::vector<ToneStep> steps;
    double place = MedianOf(delays, 0, windows);
    for (std::size_t at = 0; at < delays.size(); ++at) {
        const double settled = MedianOf(delays, at + straddled, windows);
        if (std::abs(delays[at] - place) > least && std::abs(settled - place) > least) {
            steps.push_back({static_cast<double>(at) * step, settled - place});
            place = settled;
            at += straddled + windows;
        }
    }
    return steps;
}

std::ostream& operator<<(std::ostream& out, const Departure& departure) {
    out << departure.step;
    if (departure.server) {
        return out << ", the server's for every stream";
    }
    if (departure.latency) {
        return out << ", making up a step of the server's latency for every stream";
    }
    if (departure.earlier) {
        return out << ", making up a step of the server's before the copies were placed";
    }
    if (departure.cutShort) {
        return out << ", the sound ended first";
    }
    if (!departure.back) {
        return out << ", never made up";
    }
    return out << ", made up " << std::showpos << departure.madeUp * 1e3 << std::noshowpos << " ms at "
               << *departure.back << " s";
}

bool StepJudgement::Kept(const InStep& promise) const {
    return worst <= promise.within && std::ranges::all_of(departures, [](const Departure& departure) {
               return departure.server || departure.latency || departure.earlier || departure.back ||
                      departure.cutShort;
           });
}

std::ostream& operator<<(std::ostream& out, const StepJudgement& judgement) {
    out << "at most " << judgement.worst * 1e3 << " ms from their place";
    if (judgement.worst > 0) {
        out << " (at " << judgement.worstAt << " s)";
    }
    for (const Departure& departure : judgement.departures) {
        out << "; " << departure;
    }
    return out;
}

StepJudgement JudgeSteps(const std::vector<double>& offsets, double step, const std::vector<ToneStep>& server,
                         const std::vector<ToneStep>& latency, const std::vector<double>& disturbed,
                         const InStep& promise) {
    const auto windows = static_cast<std::size_t>(std::lround(kSettledSeconds / step));
    const auto backWithin = static_cast<std::size_t>(std::lround(promise.backWithin / step));
    const std::size_t straddled = Straddled(step);
    StepJudgement judgement;
    double place = 0;
    // The last windows judged, where and how far off: they count once it is clear that they lead up to no departure,
    // which they are part of.
    std::deque<std::pair<double, double>> leadingUp;
    const auto count = [&](const std::pair<double, double>& window) {
        if (window.second > judgement.worst) {
            judgement.worst = window.second;
            judgement.worstAt = window.first;
        }
    };
    // A departure that was not made up in time is not forgiven for as long as it lasts.
    bool owing = false;
    for (std::size_t at = 0; at < offsets.size();) {
        const double off = offsets[at] - place;
        const double settled = MedianOf(offsets, at + straddled, windows) - place;
        // Where no window follows this one's straddle, none shows where the copy settles: a step that began there is
        // one that the sound ended before.
        const bool unsettled = at + straddled >= offsets.size();
        if (std::abs(off) <= promise.within || owing || (std::abs(settled) < promise.leastDrop && !unsettled)) {
            owing = owing && std::abs(off) > promise.within;
            // A window that holds a moment where the server disturbed the sound itself reads the place amiss.
            const bool misread = std::ranges::any_of(disturbed, [&](double moment) {
                return std::abs(moment - static_cast<double>(at) * step) <= kPlaceWindowSeconds;
            });
            // Where the server dropped a piece of each source for every stream, each at a moment of its own, the
            // copies keep both, and stand apart by as much between the two: the windows about such a step may stand
            // off by as much as the step.
            double stepped = 0;
            for (const ToneStep& made : server) {
                if (std::abs(made.at - static_cast<double>(at) * step) < kServerStepReach) {
                    stepped = std::max(stepped, std::abs(made.size));
                }
            }
            const double unexcused = misread ? 0.0 : std::max(0.0, std::abs(off) - stepped);
            leadingUp.emplace_back(static_cast<double>(at) * step, owing ? std::abs(off) : unexcused);
            if (leadingUp.size() > straddled) {
                count(leadingUp.front());
                leadingUp.pop_front();
            }
            ++at;
            continue;
        }
        leadingUp.clear();
        Departure departure{{static_cast<double>(at) * step, settled}};
        // Back once it stands in its place for a settled while.
        std::size_t back = at + straddled;
        const std::size_t until = std::min(at + backWithin, offsets.size());
        while (back < until && (std::abs(offsets[back] - place) > promise.within ||
                                std::abs(MedianOf(offsets, back, windows) - place) > promise.within)) {
            ++back;
        }
        // Whether the copy's step is of the same sign as one that a plain recording's stream saw, and at most as large.
        const auto aPartOf = [&](const ToneStep& made) {
            return settled * made.size > 0 && std::abs(settled) < std::abs(made.size) + promise.within;
        };
        // Else it may be a step that the server made for every stream, as the plain recordings put it within a second.
        // Each stream may lose its own part of what the server dropped of a source at one moment, and the recorder's
        // arrivals need not show it: the copy may keep any of it, up to all that the plain recording's stream lost.
        const auto theServers = std::ranges::find_if(server, [&](const ToneStep& made) {
            return std::abs(made.at - departure.step.at) < kServerStepReach && aPartOf(made);
        });
        // Or the making up of a step of the source's latency, which comes as late after it as a drop's. Each stream
        // of the source may be served its own part of such a step: the recorder's making up may be of any of it, up to
        // all that the plain recording's stream saw.
        const auto aLatencyStep = std::ranges::find_if(latency, [&](const ToneStep& made) {
            return departure.step.at > made.at - 1 && departure.step.at < made.at + promise.backWithin && aPartOf(made);
        });
        // Or the making up of sound that the server dropped before the copies were first placed, which the copy lacked
        // from its first window on: it comes back into the place that it would have had.
        const auto anEarlierDrop = std::ranges::find_if(server, [&](const ToneStep& made) {
            return made.at < 0 && departure.step.at < made.at + promise.backWithin && aPartOf({made.at, -made.size});
        });
        if (back < until) {
            departure.back = static_cast<double>(back) * step;
            departure.madeUp = MedianOf(offsets, back + straddled, windows) - place - settled;
            // The windows that hold part of the making up are the departure's too.
            at = back + straddled;
        } else if (theServers != server.end()) {
            departure.server = true;
            place += std::abs(theServers->size - settled) < promise.within ? theServers->size : settled;
            at += straddled;
        } else if (aLatencyStep != latency.end() || anEarlierDrop != server.end()) {
            departure.latency = aLatencyStep != latency.end();
            departure.earlier = !departure.latency;
            place += settled;
            at += straddled;
        } else {
            departure.cutShort = until < at + backWithin;
            owing = true;
            at = back;
        }
        judgement.departures.push_back(departure);
    }
    std::ranges::for_each(leadingUp, count);
    return judgement;
}

std::vector<ToneStep> PlaceSteps(const Sound& plain, PlaceTones tones) {
    return FindToneSteps(PlaceDelays(plain, tones), kPlaceStepSeconds, InStep{}.within);
}

std::vector<ToneStep> ServerSteps(const Sound& fixed, PlaceTones fixedTones, const Sound& moving,
                                  PlaceTones movingTones, double ahead) {
    std::vector<ToneStep> steps;
    const auto add = [&](const Sound& plain, PlaceTones tones, double sign) {
        for (const ToneStep& found : PlaceSteps(plain, tones)) {
            steps.push_back({found.at - ahead, sign * found.size});
        }
    };
    add(fixed, fixedTones, -1);
    add(moving, movingTones, 1);
    return steps;
}

std::vector<double> PlaceDisturbances(const Sound& plain, PlaceTones tones) {
    const std::vector<double> delays = PlaceDelays(plain, tones);
    // Each window against the seconds on either side of those that hold part of it, which must agree: a lasting step
    // is no disturbance.
    const std::size_t straddled = Straddled(kPlaceStepSeconds);
    const auto side = static_cast<std::size_t>(std::lround(kSettledSeconds / kPlaceStepSeconds));
    std::vector<double> moments;
    for (std::size_t at = straddled + side; at + straddled + side < delays.size(); ++at) {
        const double before = MedianOf(delays, at - straddled - side, side);
        const double after = MedianOf(delays, at + straddled + 1, side);
        if (std::abs(after - before) <= kLeastDisturbance && std::abs(delays[at] - before) > kLeastDisturbance) {
            moments.push_back(static_cast<double>(at) * kPlaceStepSeconds);
        }
    }
    return moments;
}

std::vector<double> ServerDisturbances(const Sound& fixed, PlaceTones fixedTones, const Sound& moving,
                                       PlaceTones movingTones, double ahead) {
    std::vector<double> moments;
    for (const auto& [plain, tones] : {std::pair(&fixed, fixedTones), std::pair(&moving, movingTones)}) {
        for (const double moment : PlaceDisturbances(*plain, tones)) {
            moments.push_back(moment - ahead);
        }
    }
    std::ranges::sort(moments);
    return moments;
}

StepJudgement JudgePlaces(const Sound& sound, PlaceTones fixed, PlaceTones moving, double from,
                          const std::vector<ToneStep>& server, const std::vector<ToneStep>& latency,
                          const std::vector<double>& disturbed, const InStep& promise) {
    const std::vector<double> still = PlaceDelays(sound, fixed);
    const std::vector<double> wandering = PlaceDelays(sound, moving);
    const auto start = static_cast<std::size_t>(std::lround(from / kPlaceStepSeconds));
    std::vector<double> offsets;
    for (std::size_t window = start; window < std::min(still.size(), wandering.size()); ++window) {
        offsets.push_back(wandering[window] - wandering[start] - still[window] + still[start]);
    }
    const auto fromThen = [&](const std::vector<ToneStep>& steps) {
        std::vector<ToneStep> moved;
        for (const ToneStep& made : steps) {
            moved.push_back({made.at - from, made.size});
        }
        return moved;
    };
    std::vector<double> disturbedThen;
    for (const double moment : disturbed) {
        disturbedThen.push_back(moment - from);
    }
    StepJudgement judgement =
        JudgeSteps(offsets, kPlaceStepSeconds, fromThen(server), fromThen(latency), disturbedThen, promise);
    judgement.worstAt += from;
    for (Departure& departure : judgement.departures) {
        departure.step.at += from;
        if (departure.back) {
            *departure.back += from;
        }
    }
    return judgement;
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
