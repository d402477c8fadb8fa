// Takes of minutes from a real sound server, while level meters come and go on both sources.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/text/encoding.h"
#include "recording/output/output_recorder.h"
#include "recording/support/memory_recording.h"
#include "support/level_meters.h"
#include "support/sound_file.h"
#include "support/sound_server.h"

namespace mivo {
namespace {

using namespace test;

constexpr double kMicHertz = 440;
constexpr double kSpeakerHertz = 1000;
constexpr int kSeconds = 250;

/// Records both sources while meters come and go, seconds by the take's own time, with something done at each.
template <class EachSecond>
Sound RecordBoth(CArgOutput parameters, EachSecond eachSecond, int seconds = kSeconds) {
    COutputRecorder recorder;
    recorder.SetArgOutput(parameters);
    EXPECT_TRUE(recorder.Start());
    for (int second = 1; second <= seconds; ++second) {
        if (!WaitUntil([&] { return recorder.GetRecordTime() >= second * 1000; })) {
            ADD_FAILURE() << "The take stood still at " << second << " s";
            break;
        }
        eachSecond(second);
    }
    recorder.Stop();
    return Decode(ToPath(parameters.GetOutputPath()));
}

class Takes : public testing::Test {
protected:
    SoundServer server;
};

/// A 32 kHz mono microphone in a room, a null sink beside the speakers': both on the system's timer. Neither source is
/// ever stretched, whatever the meters do and however long the process stands still.
TEST_F(Takes, BothSourcesOnOneClockStayInStepWhileMetersComeAndGoAndTheProcessStandsStill) {
    const std::string mic = "usb";
    server.PlugMicrophone({mic, "USB Microphone", 32000, 1});
    server.SetDefaultMicrophone(mic);
    server.Play(mic, Tone(kMicHertz, kSeconds + 10, 0.25, 32000, 1));
    server.Play(SoundServer::kSpeakers, Tone(kSpeakerHertz, kSeconds + 10));
    const TempDir folder;
    CArgOutput parameters = TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = 44100;
    LevelMeters meters(mic, std::string(SoundServer::kSpeakers) + ".monitor");
    const Sound sound = RecordBoth(parameters, [&](int second) {
        meters.Step(second);
        if (second == kSeconds / 2) {
            FreezeThisProcess(std::chrono::seconds(2));
        }
    });
    ASSERT_GT(sound.Seconds(), kSeconds - 1);
    const double wander = ToneWander(sound, kSpeakerHertz, kMicHertz, 1);
    RecordProperty("wander_ms", std::to_string(wander * 1000));
    EXPECT_LT(wander, 0.001);
}

struct Output {
    const char* name;
    int rate;
    int channels;
    double micDrift = 0; ///< How much faster the microphone's writer runs than the monotonic clock.
};

class TakeBesideAnOutput : public testing::TestWithParam<Output> {
protected:
    SoundServer server;
};

/// The microphone's clock and the speakers' are not the same, as far as the server shows. The microphone's sound
/// comes at its writer's pace, so at file time t it must hold what the writer gave at t, however it drifts: its tone
/// is then late against the speakers' by as much as the drift has made up since the start, and no more.
TEST_P(TakeBesideAnOutput, AMicrophoneWithAClockOfItsOwnKeepsItsPlaceWhileMetersComeAndGo) {
    const Output& output = GetParam();
    server.PlugSpeakers({output.name, output.name, output.rate, output.channels});
    server.SetDefaultSpeakers(output.name);
    server.Play(output.name, Tone(kSpeakerHertz, kSeconds + 10, 0.25, output.rate, output.channels));
    const std::string pipe = "pipe";
    server.PlugPacedMicrophone({pipe}, output.micDrift);
    server.SetDefaultMicrophone(pipe);
    server.Play(pipe, Tone(kMicHertz));
    const TempDir folder;
    LevelMeters meters(pipe, std::string(output.name) + ".monitor");
    const Sound sound =
        RecordBoth(TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav), [&](int second) { meters.Step(second); });
    ASSERT_GT(sound.Seconds(), kSeconds - 1);
    constexpr double kStep = 0.5;
    const std::vector<double> speakers = ToneDelays(sound, kSpeakerHertz, kStep);
    const std::vector<double> mic = ToneDelays(sound, kMicHertz, kStep);
    // Until it has been told, a drift of 200 ppm moves the microphone a few milliseconds.
    const double within = output.micDrift == 0 ? 0.002 : 0.005;
    const std::size_t settled = output.micDrift == 0 ? 2 : static_cast<std::size_t>(60 / kStep);
    double worst = 0;
    for (std::size_t at = settled; at < std::min(speakers.size(), mic.size()); ++at) {
        const double seconds = (static_cast<double>(at) - 2) * kStep;
        const double moved = mic[at] - mic[2] - speakers[at] + speakers[2] + output.micDrift * seconds;
        worst = std::max(worst, std::abs(moved));
    }
    RecordProperty("worst_ms", std::to_string(worst * 1000));
    EXPECT_LT(worst, within);
}

INSTANTIATE_TEST_SUITE_P(Outputs, TakeBesideAnOutput,
                         testing::Values(Output{"out", 48000, 2}, Output{"air", 32000, 1},
                                         Output{"fast", 48000, 2, 200e-6}, Output{"slow", 32000, 1, -200e-6}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mivo
