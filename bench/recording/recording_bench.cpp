// The recording engine beside the ffmpeg command doing the same work.

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/text/encoding.h"
#include "recording/output/output_recorder.h"
#include "recording/support/memory_recording.h"
#include "support/level_meters.h"
#include "support/paired_runs.h"
#include "support/private_home.h"
#include "support/report.h"
#include "support/sound_file.h"
#include "support/sound_server.h"

namespace mivo::bench {
namespace {

using namespace test;

/// A tone in noise: an encoder has an easy time with a bare tone.
Sound Programme(double hertz, double seconds) {
    Sound sound = Tone(hertz, seconds);
    std::minstd_rand random(static_cast<unsigned>(hertz));
    for (std::int16_t& sample : sound.samples) {
        sample = static_cast<std::int16_t>(sample + static_cast<int>(random() % 2001) - 1000);
    }
    return sound;
}

/// The processor time of all threads.
template <class Work>
double CpuSeconds(Work work) {
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

std::unique_ptr<Process> StartFfmpeg(Arguments arguments) {
    arguments.insert(arguments.begin(), {"ffmpeg", "-v", "error", "-nostdin", "-y"});
    return std::make_unique<Process>(arguments);
}

/// Waits for it to end.
double CpuSecondsOf(Process& ffmpeg) {
    if (ffmpeg.Wait(std::chrono::minutes(5)) != 0) {
        throw std::runtime_error("ffmpeg failed: " + ffmpeg.Errors());
    }
    return ffmpeg.CpuTime().count();
}

void Require(bool succeeded) {
    if (!succeeded) {
        throw std::runtime_error("the recording failed");
    }
}

double ResidentMegabytes() {
    long size = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / 1e6;
}

CArgOutput Mp3Parameters(const TempDir& folder, OutputDeviceMode mode) {
    CArgOutput parameters = TakeParameters(folder, mode, kFormatMp3);
    parameters.sampleRate = 44100;
    return parameters;
}

/// Both sources to MP3 for 30 s, beside ffmpeg doing the same: the processor time of each.
std::pair<double, double> RecordLive(SoundServer& server, const TempDir& folder) {
    constexpr std::chrono::seconds kLength{30};
    server.Play(SoundServer::kMic, Programme(440, 1));
    server.Play(SoundServer::kSpeakers, Programme(1000, 1));
    // Side by side, so that both meet the same load. It is waited for only afterwards: a thread of ours that looked
    // whether it had ended would add wake-ups to our own figure.
    const auto theirs =
        StartFfmpeg({"-f", "pulse", "-i", "speakers.monitor", "-f", "pulse", "-i", "mic", "-filter_complex", "amix",
                     "-t", std::to_string(kLength.count()), "-ar", "44100", "-b:a", "256k", folder / "ffmpeg.mp3"});
    const double ours = CpuSeconds([&] {
        COutputRecorder recorder;
        recorder.SetArgOutput(Mp3Parameters(folder, OUTPUT_DEVICE_BOTH));
        Require(recorder.Start());
        std::this_thread::sleep_for(kLength);
        Require(std::chrono::milliseconds(recorder.GetRecordTime()) > kLength - std::chrono::seconds(1));
    });
    return {ours, CpuSecondsOf(*theirs)};
}

void MeasureLive() {
    // Each run takes 30 s of the clock, and the two sides share them: three runs are enough for a median that one odd
    // run can't move.
    constexpr int kRuns = 3;
    const TempDir folder;
    SoundServer server;
    const PairedRuns runs = Together(kRuns, [&] { return RecordLive(server, folder); });
    Report("Recording both sources to MP3: processor time", runs.Ratio(), Target::AtMost, 1.25, "x ffmpeg");
}

/// Noise in the left channel only, the same every time.
Sound LeftNoise(double seconds) {
    Sound sound;
    std::minstd_rand random(1);
    sound.samples.resize(static_cast<std::size_t>(seconds * sound.rate) * 2);
    for (std::size_t at = 0; at < sound.samples.size(); at += 2) {
        sound.samples[at] = static_cast<std::int16_t>(static_cast<int>(random() % 20001) - 10000);
    }
    return sound;
}

/// Where within [from, to) the run of 32 frames of `channel` of `take` from `at` on recurs exactly in the first channel
/// of `played`: the first such frame of `played`, or none.
std::optional<std::size_t> FindRun(const Sound& played, const Sound& take, int channel, std::size_t at,
                                   std::size_t from, std::size_t to) {
    constexpr std::size_t kRun = 32;
    if (at + kRun > take.Frames()) {
        return std::nullopt;
    }
    const auto matches = [&](std::size_t candidate) {
        for (std::size_t i = 0; i < kRun; ++i) {
            if (played.samples[(candidate + i) * played.channels] != take.samples[(at + i) * take.channels + channel]) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t candidate = from; candidate + kRun <= std::min(to, played.Frames()); ++candidate) {
        if (matches(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

/// How much later the second channel holds the first channel's sound at `at`, in seconds: the one place within five
/// seconds where 32 frames of it recur exactly. None where they don't.
std::optional<double> LagAt(const Sound& sound, std::size_t at) {
    const std::size_t reach = 5 * sound.rate;
    const std::optional<std::size_t> from =
        FindRun(sound, sound, 1, at, at > reach ? at - reach : 0, std::min(at + reach, sound.Frames()));
    if (!from) {
        return std::nullopt;
    }
    return (static_cast<double>(*from) - static_cast<double>(at)) / sound.rate;
}

/// How much faster than the file's own rate a channel of it plays what was played in the first channel of `played`,
/// as a fraction: a tone in that copy is higher by as much. The median over stretches of 10 s, so that a piece of
/// sound that the server dropped doesn't count; none where the copy can't be followed.
std::optional<double> PitchError(const Sound& played, const Sound& take, int channel) {
    constexpr double kStretchSeconds = 10;
    const auto stretch = static_cast<std::size_t>(kStretchSeconds * take.rate);
    const std::size_t reach = 5 * played.rate;
    std::vector<double> errors;
    std::optional<std::size_t> last;
    for (std::size_t at = 30 * static_cast<std::size_t>(take.rate); at + stretch < take.Frames(); at += stretch) {
        // The take began a moment after the sound. Where the last one was found, the next is one stretch on, give or
        // take what the server may have dropped.
        const std::optional<std::size_t> found =
            last ? FindRun(played, take, channel, at, *last + stretch - reach, *last + stretch + reach)
                 : FindRun(played, take, channel, at, 0, at + reach);
        if (last && found) {
            errors.push_back(static_cast<double>(*found - *last) / static_cast<double>(stretch) - 1);
        }
        last = found;
    }
    if (errors.size() < 10) {
        return std::nullopt;
    }
    std::ranges::nth_element(errors, errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2));
    return errors[errors.size() / 2];
}

/// A recording of both sources for ten minutes while level meters come and go, where the microphone hears the speakers
/// with the channels swapped, so that the file holds the system sound's copy of one noise in the left channel and the
/// microphone's in the right: how far apart the two copies ever are, outside the second after each meter opens or
/// closes, how much shorter than the take the file is, and how far the microphone's pitch is off.
void MeasureTwins(SoundServer::Kind kind, const char* name, double most) {
    constexpr int kSeconds = 600;
    const TempDir folder;
    SoundServer server(kind);
    const std::string monitor = std::string(SoundServer::kSpeakers) + ".monitor";
    const std::string twin = server.PlugSwappedTwin();
    const Sound noise = LeftNoise(kSeconds + 10);
    server.Play(SoundServer::kSpeakers, noise);
    CArgOutput parameters = TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav);
    COutputRecorder recorder;
    recorder.SetArgOutput(parameters);
    Require(recorder.Start());
    const auto start = std::chrono::steady_clock::now();
    LevelMeters meters(twin, monitor);
    for (int second = 1; second <= kSeconds; ++second) {
        Require(WaitUntil([&] { return recorder.GetRecordTime() >= second * 1000; }, std::chrono::seconds(5)));
        meters.Step(second);
    }
    recorder.Stop();
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const Sound sound = Decode(ToPath(parameters.GetOutputPath()));
    double farthest = 0;
    for (double at = 1; at + 1 < sound.Seconds(); at += 0.25) {
        const double sinceEvent = std::fmod(at - 1, LevelMeters::kPeriodSeconds);
        if (sinceEvent < 1 || (sinceEvent >= LevelMeters::kOpenSeconds && sinceEvent < LevelMeters::kOpenSeconds + 1)) {
            continue;
        }
        const std::optional<double> lag = LagAt(sound, static_cast<std::size_t>(at * sound.rate));
        farthest = std::max(farthest, lag ? std::abs(*lag) : 5.0);
    }
    Report(std::string("Both sources for 10 minutes with meters coming and going, ") + name + ": farthest apart",
           farthest * 1000, Target::AtMost, most, "ms");
    Report(std::string("The same, ") + name + ": file shorter than the take by", taken - sound.Seconds(),
           Target::AtMost, 0.3, "s");
    const std::optional<double> pitch = PitchError(noise, sound, 1);
    Report(std::string("The same, ") + name + ": the microphone's pitch off by", pitch ? std::abs(*pitch) * 1e6 : 1e6,
           Target::AtMost, 20, "ppm");
}

void MeasureWander() {
    MeasureTwins(SoundServer::Kind::PulseAudio, "PulseAudio", 1);
    MeasureTwins(SoundServer::Kind::PipeWire, "PipeWire", 2);
}

/// A recording of both sources for ten minutes from devices with clocks of their own, a microphone 150 ppm fast and
/// speakers 100 ppm slow, while level meters of 1 ms open and close at random on both: how far the microphone ever
/// lands, from a minute on, from where the speakers' sound of the moment that it was captured lands, and the widest
/// range of its rate against its true one over periods of ten seconds: the largest swing of the stretch.
void MeasureTwoClocks() {
    constexpr int kSeconds = 600;
    constexpr double kMicDrift = 150e-6;
    constexpr double kSpeakersDrift = -100e-6;
    constexpr double kMicHertz = 440;
    constexpr double kSpeakersHertz = 1000;
    const TempDir folder;
    SoundServer server(SoundServer::Kind::PulseAudio);
    const std::string speakers = "card";
    const std::string mic = "webcam";
    server.PlugPacedSpeakers({speakers, "Card Speakers"}, kSpeakersDrift);
    server.SetDefaultSpeakers(speakers);
    server.Play(speakers, Tone(kSpeakersHertz, kSeconds + 10));
    server.PlugPacedMicrophone({mic, "Webcam Microphone"}, kMicDrift);
    server.SetDefaultMicrophone(mic);
    server.Play(mic, Tone(kMicHertz));
    CArgOutput parameters = TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav);
    COutputRecorder recorder;
    recorder.SetArgOutput(parameters);
    Require(recorder.Start());
    LevelMeters meters(mic, speakers + ".monitor", MeterCadence{.latencyMs = {1, 1}, .random = true, .seed = 5});
    for (int second = 1; second <= kSeconds; ++second) {
        Require(WaitUntil([&] { return recorder.GetRecordTime() >= second * 1000; }, std::chrono::seconds(5)));
        meters.Step(second);
    }
    recorder.Stop();

    constexpr double kStep = 0.5;
    constexpr auto kSettled = static_cast<std::size_t>(60 / kStep);
    constexpr auto kPeriod = static_cast<std::size_t>(10 / kStep);
    const double ahead = (kMicDrift - kSpeakersDrift) / (1 + kSpeakersDrift);
    const std::vector<double> misplaced =
        ToneMisplacement(Decode(ToPath(parameters.GetOutputPath())), kSpeakersHertz, kMicHertz, ahead, 1, kStep);
    Require(misplaced.size() > 2 * kSettled);
    double farthest = 0;
    double slowest = 0;
    double fastest = 0;
    for (std::size_t at = kSettled; at < misplaced.size(); ++at) {
        farthest = std::max(farthest, std::abs(misplaced[at]));
        if ((at - kSettled) % kPeriod == 0 && at + kPeriod < misplaced.size()) {
            const double rate = (misplaced[at + kPeriod] - misplaced[at]) / (kPeriod * kStep);
            slowest = at == kSettled ? rate : std::min(slowest, rate);
            fastest = at == kSettled ? rate : std::max(fastest, rate);
        }
    }
    Report("Two clocks of their own for 10 minutes with meters coming and going, PulseAudio: the microphone lands off",
           farthest * 1000, Target::AtMost, 2, "ms");
    Report("The same: the largest swing of the stretch", (fastest - slowest) * 1e6, Target::AtMost, 20, "ppm");
}

void MeasureFromMemory() {
    // Each side takes about two seconds.
    constexpr int kRuns = 9;
    const TempDir folder;
    const Sound sound = Programme(440, 120);
    WriteFile(folder / "input.raw", sound.Bytes());
    CArgOutput parameters = Mp3Parameters(folder, OUTPUT_DEVICE_MIC);
    AddEffect(parameters, AUDIO_SOURCE_MIC, RAE::AE_EFFECT_VOLUME, RAE::kArgVolumeRatio, 0.8F);

    const PairedRuns runs = InTurn(
        kRuns,
        [&] {
            return CpuSeconds([&] {
                MemoryRecording recording(parameters);
                recording.Feed(AUDIO_SOURCE_MIC, sound);
                Require(recording.Stop().empty());
            });
        },
        [&] {
            return CpuSecondsOf(
                *StartFfmpeg({"-f", "s16le", "-ar", "48000", "-ac", "2", "-i", folder / "input.raw", "-af",
                              "volume=0.8", "-ar", "44100", "-b:a", "256k", folder / "ffmpeg.mp3"}));
        });
    Report("Effect chain and MP3 encoder: speed", runs.Speed(), Target::AtLeast, 0.85, "x ffmpeg");
}

void MeasureMemory() {
    constexpr double kDrift = 200e-6;
    const TempDir folder;
    CArgOutput parameters = Mp3Parameters(folder, OUTPUT_DEVICE_BOTH);
    parameters.sampleRate = 16000; // Only to be done sooner.
    parameters.channels = 1;
    parameters.quality = 32;
    const Sound speaker = Programme(1000, 1);
    const Sound mic = Programme(440, 1);

    MemoryRecording recording(parameters);
    recording.FeedBoth(speaker, mic, 600, kDrift);
    const double settled = ResidentMegabytes();
    recording.FeedBoth(speaker, mic, 6600, kDrift);
    const double growth = ResidentMegabytes() - settled;
    Require(recording.Stop().empty());
    Report("Recording for two simulated hours: growth in memory", growth, Target::AtMost, 1, "MB");
}

} // namespace
} // namespace mivo::bench

/// Given names of measures, only those.
int main(int argc, char** argv) {
    const std::pair<std::string_view, void (*)()> measures[] = {{"live", mivo::bench::MeasureLive},
                                                                {"wander", mivo::bench::MeasureWander},
                                                                {"two-clocks", mivo::bench::MeasureTwoClocks},
                                                                {"memory-speed", mivo::bench::MeasureFromMemory},
                                                                {"memory-growth", mivo::bench::MeasureMemory}};
    const std::vector<std::string_view> wanted(argv + 1, argv + argc);
    const mivo::test::PrivateHome home;
    for (const auto& [name, measure] : measures) {
        if (wanted.empty() || std::ranges::find(wanted, name) != wanted.end()) {
            measure();
        }
    }
}
