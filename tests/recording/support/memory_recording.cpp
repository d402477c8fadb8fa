/*
 * Runs an OutputSession on a thread of its own and feeds it through the command queue of a
 * RecorderLink. Each frame or volume change is pushed as a command, followed by a wake-up. Feeding
 * is held back by the progress that the session reports, and stopping sets a state and then waits
 * for the session's result.
 */
#include "recording/support/memory_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "recording/output/output_session.h"

namespace mivo::test {
namespace {

constexpr int kFramesPerSecond = 100;
constexpr double kMaxSecondsAhead = 10;

} // namespace

// The thread uses link_ at once, which works because outcome_ is the last member declared and so
// the last to be built. The parameters are copied, so the caller's may go away.
MemoryRecording::MemoryRecording(const CArgOutput& parameters)
    : outcome_(std::async(std::launch::async, [this, parameters] { return OutputSession(parameters, link_).Run(); })) {}

MemoryRecording::~MemoryRecording() {
    // Stop() takes the result and leaves the future invalid, so the destructor stops only a
    // session that nobody has stopped yet.
    if (outcome_.valid()) {
        Stop();
    }
}

void MemoryRecording::Feed(AudioSource source, const Sound& sound) {
    for (std::size_t frame = 0; frame < sound.Frames(); frame += sound.rate / kFramesPerSecond) {
        FeedFrame(source, sound, frame, sound.rate / kFramesPerSecond);
    }
}

void MemoryRecording::FeedBoth(const Sound& speaker, const Sound& mic, double seconds, double drift, double micLag) {
    constexpr double kPeriod = 1.0 / kFramesPerSecond;
    // Lateness that looks random, and is the same in every run.
    const auto late = [](AudioSource source, double time) {
        // Time in steps of 10 µs, doubled, leaves the lowest bit to the source, so both get
        // different delays at the same moment. At time 0 a tick of 1 gives 40503 % 20 = 3 ms, and
        // a tick of 0 gives none.
        const auto tick = static_cast<std::uint32_t>(std::llround(time * 1e5) * 2 + source);
        return static_cast<double>(((tick * 2654435761U) >> 16U) % 20) / 1000;
    };
    const auto feed = [&](AudioSource source, const Sound& sound, std::size_t number, double time, double lag,
                          int frames) {
        const double growth = source == AUDIO_SOURCE_MIC ? micLatencyGrowth_ * time : 0;
        // The modulo repeats a short sound: at 48000 Hz, frame number 4 of a 30 ms sound starts at
        // 1920 % 1440 = 480.
        FeedFrame(source, sound, number * (sound.rate / kFramesPerSecond) % sound.Frames(), frames,
                  time + lag + growth + late(source, time));
    };
    // A fast clock still fills whole frames, but each takes less time: with a drift of 0.01, 101
    // frames fit into a second.
    const double micPeriod = kPeriod / (1 + drift);
    std::size_t micFrames = 0;
    // Sound that comes later seems to have been captured later, as far as its times go.
    const auto feedMic = [&](double lag) {
        // A frame goes out once its end is at least `lag` behind the system sound. The 1e-9 keeps
        // rounding from putting off a frame that is due exactly now.
        for (; micTime_ + micPeriod <= speakerTime_ - lag + 1e-9; micTime_ += micPeriod) {
            feed(AUDIO_SOURCE_MIC, mic, micFrames++, micTime_, lag, mic.rate / kFramesPerSecond);
        }
    };
    for (std::size_t frames = 0; static_cast<double>(frames) < seconds * kFramesPerSecond; ++frames) {
        feed(AUDIO_SOURCE_SPEAKER, speaker, frames, speakerTime_, 0, speaker.rate / kFramesPerSecond);
        speakerTime_ += kPeriod;
        feedMic(micLag);
    }
    feedMic(0);
    // A drifting clock leaves the microphone within a frame of the system sound. Its rest up to the same moment goes in
    // a shorter frame, so that the next call begins both sources together.
    const double micSampleSeconds = micPeriod / (mic.rate / kFramesPerSecond);
    // With a drift of 0.001, one second holds 100.1 microphone periods; at 48000 Hz the rest is
    // 0.1 * 480 = 48 frames.
    if (const auto rest = static_cast<int>(std::lround((speakerTime_ - micTime_) / micSampleSeconds)); rest > 0) {
        feed(AUDIO_SOURCE_MIC, mic, micFrames, micTime_, 0, rest);
        micTime_ += rest * micSampleSeconds;
    }
}

void MemoryRecording::SetVolume(AudioSource source, float ratio) {
    // The command is queued before the wake-up, so that a thread it wakes finds the command there.
    link_.commands.Push(std::make_shared<CCmdProcessSetVolume>(source, ratio));
    link_.wakeUp.Release();
}

void MemoryRecording::AskStop() {
    link_.state.AddState(RECORDER_STOPPING);
    link_.wakeUp.Release();
}

std::wstring MemoryRecording::Stop() {
    AskStop();
    // Blocks until the session has returned. The result can be taken only once, so call this once
    // and feed nothing afterwards.
    return outcome_.get();
}

void MemoryRecording::FeedFrame(AudioSource source, const Sound& sound, std::size_t firstFrame, int most,
                                std::optional<double> captured) {
    // `firstFrame` must lie within the sound, or the unsigned subtraction wraps around. The last
    // frame of a sound may come out shorter.
    const int frames = static_cast<int>(std::min<std::size_t>(most, sound.Frames() - firstFrame));
    const auto begin = sound.samples.begin() + static_cast<std::ptrdiff_t>(firstFrame * sound.channels);
    CqAudioFrame frame({begin, begin + frames * sound.channels}, frames, sound.channels, sound.rate, source);
    if (captured) {
        frame.captured = began_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(*captured));
        frame.clock = clocks_[source];
    }
    link_.commands.Push(std::make_shared<CCmdProcessCapture>(frame));
    link_.wakeUp.Release();

    fedSeconds_[source] += static_cast<double>(frames) / sound.rate;
    // Having fed 12 s of a source with 1.5 s recorded, this waits until 2 s are recorded. The wait
    // of 1 ms also notices a session that has ended, whose progress would otherwise never catch
    // up.
    while (fedSeconds_[source] - static_cast<double>(link_.recordedMs) / 1000 > kMaxSecondsAhead) {
        link_.wakeUp.Release();
        if (outcome_.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) {
            return;
        }
    }
}

CArgOutput TakeParameters(const TempDir& folder, OutputDeviceMode mode, FormatId format) {
    const CFormatInfo info = FindFormatById(format);
    const CAudioPreset& preset = info.audioPresets.front();
    CArgOutput parameters;
    parameters.mode = mode;
    parameters.formatId = format;
    parameters.outputFolder = folder.Wide();
    parameters.fileName = L"take." + info.extension;
    parameters.sampleRate = 48000;
    parameters.quality = preset.qualities[preset.defaultQuality].value;
    for (const AudioSource source : {AUDIO_SOURCE_MIC, AUDIO_SOURCE_SPEAKER}) {
        AddEffect(parameters, source, RAE::AE_EFFECT_VOLUME, RAE::kArgVolumeRatio, 1);
    }
    return parameters;
}

void AddEffect(CArgOutput& parameters, AudioSource source, int type, std::string_view key, float value) {
    AEArgHolder args;
    args.Get()->SetFloat(key, value);
    // The first argument tells the sources apart: true for the speaker.
    parameters.SetEffect(source == AUDIO_SOURCE_SPEAKER, type, args, false, true);
}

} // namespace mivo::test
