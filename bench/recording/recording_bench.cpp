// The recording engine beside the ffmpeg command doing the same work.

#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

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

/// A recording of both sources, each with a tone, while a level meter opens on one of them for 3 s of every 5, as a
/// mixer's does: how far the microphone's tone ever moves against the system sound's.
void MeasureWander() {
    constexpr int kSeconds = 120;
    constexpr double kMicHertz = 440;
    constexpr double kSpeakerHertz = 1000;
    const TempDir folder;
    SoundServer server;
    server.Play(SoundServer::kMic, Tone(kMicHertz));
    server.Play(SoundServer::kSpeakers, Tone(kSpeakerHertz));
    CArgOutput parameters = TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = 44100;
    COutputRecorder recorder;
    recorder.SetArgOutput(parameters);
    Require(recorder.Start());
    const std::string sources[] = {SoundServer::kMic, std::string(SoundServer::kSpeakers) + ".monitor"};
    std::unique_ptr<Process> meter;
    for (int second = 1; second <= kSeconds; ++second) {
        Require(WaitUntil([&] { return recorder.GetRecordTime() >= second * 1000; }));
        if (second % 5 == 1) {
            meter = std::make_unique<Process>(Arguments{
                "sh", "-c", "exec parec --raw --latency-msec=2 --device=" + sources[second / 5 % 2] + " >/dev/null"});
        } else if (second % 5 == 4) {
            meter.reset();
        }
    }
    recorder.Stop();
    const double wander = ToneWander(Decode(ToPath(parameters.GetOutputPath())), kSpeakerHertz, kMicHertz, 1);
    Report("Both sources for 2 minutes with meters coming and going: largest wander", wander * 1000, Target::AtMost, 1,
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

int main() {
    const mivo::test::PrivateHome home;
    mivo::bench::MeasureLive();
    mivo::bench::MeasureWander();
    mivo::bench::MeasureFromMemory();
    mivo::bench::MeasureMemory();
}
