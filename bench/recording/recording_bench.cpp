// The recording engine beside the ffmpeg command doing the same work.

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/text/encoding.h"
#include "recording/output/output_recorder.h"
#include "recording/support/memory_recording.h"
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

void MeasureLive() {
    constexpr std::chrono::seconds kLength{30};
    const TempDir folder;
    SoundServer server;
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
    Report("Recording both sources to MP3: processor time", ours / CpuSecondsOf(*theirs), Target::AtMost, 1.25,
           "x ffmpeg");
}

/// Level meters, such as a mixer window opens while its tabs are switched: streams that ask their sources for the
/// lowest latency, open for 8 s of every 15 on both sources at once.
class Meters {
public:
    static constexpr int kPeriodSeconds = 15;
    static constexpr int kOpenSeconds = 8;

    /// At each second of the take.
    void Step(int second) {
        if (second % kPeriodSeconds == 1) {
            meters_.clear();
            meters_.push_back(Meter(SoundServer::kMic, 2));
            meters_.push_back(Meter(std::string(SoundServer::kSpeakers) + ".monitor", 5));
        } else if (second % kPeriodSeconds == 1 + kOpenSeconds) {
            meters_.clear();
        }
    }

private:
    static std::unique_ptr<Process> Meter(const std::string& source, int latencyMs) {
        return std::make_unique<Process>(Arguments{
            "sh", "-c",
            "exec parec --raw --latency-msec=" + std::to_string(latencyMs) + " --device=" + source + " >/dev/null"});
    }

    std::vector<std::unique_ptr<Process>> meters_;
};

/// A recording of both sources, each with a tone, for ten minutes while level meters come and go: how far the
/// microphone's tone ever moves against the system sound's.
void MeasureWander() {
    constexpr int kSeconds = 600;
    constexpr double kMicHertz = 440;
    constexpr double kSpeakerHertz = 1000;
    const TempDir folder;
    SoundServer server;
    server.Play(SoundServer::kMic, Tone(kMicHertz, kSeconds + 10));
    server.Play(SoundServer::kSpeakers, Tone(kSpeakerHertz, kSeconds + 10));
    CArgOutput parameters = TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = 44100;
    COutputRecorder recorder;
    recorder.SetArgOutput(parameters);
    Require(recorder.Start());
    Meters meters;
    for (int second = 1; second <= kSeconds; ++second) {
        Require(WaitUntil([&] { return recorder.GetRecordTime() >= second * 1000; }, std::chrono::seconds(5)));
        meters.Step(second);
    }
    recorder.Stop();
    const double wander = ToneWander(Decode(ToPath(parameters.GetOutputPath())), kSpeakerHertz, kMicHertz, 1);
    Report("Both sources for 10 minutes with meters coming and going: largest wander", wander * 1000, Target::AtMost, 1,
           "ms");
}

void MeasureFromMemory() {
    const TempDir folder;
    const Sound sound = Programme(440, 120);
    WriteFile(folder / "input.raw", sound.Bytes());
    CArgOutput parameters = Mp3Parameters(folder, OUTPUT_DEVICE_MIC);
    AddEffect(parameters, AUDIO_SOURCE_MIC, RAE::AE_EFFECT_VOLUME, RAE::kArgVolumeRatio, 0.8F);

    const double ours = CpuSeconds([&] {
        MemoryRecording recording(parameters);
        recording.Feed(AUDIO_SOURCE_MIC, sound);
        Require(recording.Stop().empty());
    });
    const double theirs =
        CpuSecondsOf(*StartFfmpeg({"-f", "s16le", "-ar", "48000", "-ac", "2", "-i", folder / "input.raw", "-af",
                                   "volume=0.8", "-ar", "44100", "-b:a", "256k", folder / "ffmpeg.mp3"}));
    Report("Effect chain and MP3 encoder: speed", theirs / ours, Target::AtLeast, 0.85, "x ffmpeg");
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
