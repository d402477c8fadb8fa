// Takes of minutes from a real sound server, while level meters come and go on both sources.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text/encoding.h"
#include "recording/output/output_recorder.h"
#include "recording/support/memory_recording.h"
#include "support/level_meters.h"
#include "support/sound_file.h"
#include "support/sound_server.h"
#include "support/timed_listener.h"

namespace mivo {
namespace {

using namespace test;

constexpr double kMicHertz = 440;
constexpr double kSpeakerHertz = 1000;
constexpr int kSeconds = 250;
/// What a take's devices play lasts so much longer than the take: beside a busy loop for each core, setting up a take
/// took up to 17 s before it started, and a microphone whose tones ended before the take did seemed to move.
constexpr int kPlaysLonger = 60;

/// Records both sources while meters come and go, seconds by the take's own time, with something done at each, which
/// is given the recorder; tells when the take started.
template <class EachSecond>
Sound RecordBoth(CArgOutput parameters, EachSecond eachSecond, int seconds = kSeconds,
                 std::chrono::steady_clock::time_point* started = nullptr) {
    COutputRecorder recorder;
    recorder.SetArgOutput(parameters);
    EXPECT_TRUE(recorder.Start());
    if (started != nullptr) {
        *started = std::chrono::steady_clock::now();
    }
    for (int second = 1; second <= seconds; ++second) {
        if (!WaitUntil([&] { return recorder.GetRecordTime() >= second * 1000; })) {
            ADD_FAILURE() << "The take stood still at " << second << " s";
            break;
        }
        eachSecond(second, recorder);
    }
    recorder.Stop();
    return Decode(ToPath(parameters.GetOutputPath()));
}

class Takes : public testing::Test {
protected:
    SoundServer server;
};

/// A 32 kHz mono microphone in a room, a null sink beside the speakers': both on the system's timer. Neither source is
/// ever stretched, whatever the meters do and however long the process stands still. Where the server drops a piece of
/// either source's sound, the copies step apart by that much until the recorder has made it up with silence.
TEST_F(Takes, BothSourcesOnOneClockStayInStepWhileMetersComeAndGoAndTheProcessStandsStill) {
    const std::string mic = "usb";
    server.PlugMicrophone({mic, "USB Microphone", 32000, 1});
    server.SetDefaultMicrophone(mic);
    server.Play(mic, Tones(kMicPlace, kSeconds + kPlaysLonger, 0.2, 32000, 1));
    server.Play(SoundServer::kSpeakers, Tones(kSpeakersPlace, kSeconds + kPlaysLonger));
    // On a busy machine the server now and then moves a source's sound for every stream of it, which no recorder can
    // undo, or makes it come later for every stream with none of it lost, which no recorder can tell from a drop:
    // plain recordings of both sources beside the take show where.
    const std::string monitor = std::string(SoundServer::kSpeakers) + ".monitor";
    const TimedListener plainSpeakers(monitor);
    const TimedListener plainMic(mic, 32000, 1);
    const auto listening = std::chrono::steady_clock::now();
    const TempDir folder;
    CArgOutput parameters = TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = 44100;
    LevelMeters meters(mic, monitor);
    std::chrono::steady_clock::time_point started;
    const Sound sound = RecordBoth(
        parameters,
        [&](int second, COutputRecorder&) {
            meters.Step(second);
            if (second == kSeconds / 2) {
                FreezeThisProcess(std::chrono::seconds(2));
            }
        },
        kSeconds, &started);
    ASSERT_GT(sound.Seconds(), kSeconds - 1);
    const std::chrono::duration<double> listened = std::chrono::steady_clock::now() - listening;
    const auto hasListened = [&](const TimedListener& plain) {
        return plain.Heard().Seconds() > listened.count() - 0.5;
    };
    ASSERT_TRUE(WaitUntil([&] { return hasListened(plainSpeakers) && hasListened(plainMic); }));

    const std::chrono::duration<double> ahead = started - listening;
    const Sound heardMic = plainMic.Heard();
    const Sound heardSpeakers = plainSpeakers.Heard();
    const std::vector<ToneStep> latencySteps = LatencySteps(server.GetKind(), plainSpeakers, plainMic, ahead.count());
    const std::vector<double> disturbed =
        ServerDisturbances(heardSpeakers, kSpeakersPlace, heardMic, kMicPlace, ahead.count());
    const StepJudgement judgement = JudgePlaces(
        sound, kSpeakersPlace, kMicPlace, 1,
        ServerSteps(heardSpeakers, kSpeakersPlace, heardMic, kMicPlace, ahead.count()), latencySteps, disturbed);
    // The plain recordings' steps are in their own seconds, which began `ahead` before the take's.
    const std::string plainSteps =
        "the microphone's " + testing::PrintToString(PlaceSteps(heardMic, kMicPlace)) + ", the speakers' " +
        testing::PrintToString(PlaceSteps(heardSpeakers, kSpeakersPlace)) + ", " + std::to_string(ahead.count()) +
        " s ahead; the microphone's latency against the " + "speakers' in the take's seconds " +
        testing::PrintToString(latencySteps) + "; their sound disturbed at " + testing::PrintToString(disturbed);
    RecordProperty("wander_ms", std::to_string(judgement.worst * 1000));
    RecordProperty("steps", testing::PrintToString(judgement));
    RecordProperty("plain_steps", plainSteps);
    EXPECT_TRUE(judgement.Kept()) << judgement << "; the plain recordings' steps: " << plainSteps;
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
    server.Play(output.name, Tone(kSpeakerHertz, kSeconds + kPlaysLonger, 0.25, output.rate, output.channels));
    const std::string pipe = "pipe";
    server.PlugPacedMicrophone({pipe}, output.micDrift);
    server.SetDefaultMicrophone(pipe);
    server.Play(pipe, Tone(kMicHertz));
    const TempDir folder;
    LevelMeters meters(pipe, std::string(output.name) + ".monitor");
    const Sound sound = RecordBoth(TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav),
                                   [&](int second, COutputRecorder&) { meters.Step(second); });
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

/// A take of two devices with clocks of their own, as a user's webcam microphone and a card's speakers are.
struct TwoClocks {
    const char* name;
    double micDrift;      ///< How much faster the microphone runs than the monotonic clock.
    double speakersDrift; ///< The same of the speakers.
    std::optional<MeterCadence> meters;
    int micRate = 48000;
    int micChannels = 2;
};

class TakeOfTwoClocks : public testing::TestWithParam<TwoClocks> {
protected:
    static constexpr int kTakeSeconds = 600;
    SoundServer server;
};

/// The file keeps the speakers' time, as they are never stretched: at file time t, the speakers' tone is what they
/// rendered at t of their own clock, and the microphone's is what it captured at the same moment, t * (1 + mic drift)
/// / (1 + speakers' drift) of its own clock. Both land within 5 ms of there from a minute on, against where they stood
/// at the take's first second, however little the clocks differ. Where the streams settle and the clocks are told,
/// 2 ms is the mark.
TEST_P(TakeOfTwoClocks, EachSourceLandsWhereItsSoundWasCaptured) {
    const TwoClocks& take = GetParam();
    const std::string speakers = "card";
    const std::string mic = "webcam";
    server.PlugPacedSpeakers({speakers, "Card Speakers"}, take.speakersDrift);
    server.SetDefaultSpeakers(speakers);
    server.Play(speakers, Tone(kSpeakerHertz, kTakeSeconds + kPlaysLonger));
    server.PlugPacedMicrophone({mic, "Webcam Microphone", take.micRate, take.micChannels}, take.micDrift);
    server.SetDefaultMicrophone(mic);
    server.Play(mic, Tone(kMicHertz, 1, 0.25, take.micRate, take.micChannels));
    std::optional<LevelMeters> meters;
    if (take.meters) {
        meters.emplace(mic, speakers + ".monitor", *take.meters);
    }
    const TempDir folder;
    const Sound sound = RecordBoth(
        TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav),
        [&](int second, COutputRecorder&) {
            if (meters) {
                meters->Step(second);
            }
        },
        kTakeSeconds);
    ASSERT_GT(sound.Seconds(), kTakeSeconds - 1);

    constexpr double kStep = 0.5;
    constexpr std::size_t kFirst = 2;
    constexpr auto kSettled = static_cast<std::size_t>(60 / kStep);
    const double ahead = (take.micDrift - take.speakersDrift) / (1 + take.speakersDrift);
    const std::vector<double> misplaced =
        ToneMisplacement(sound, kSpeakerHertz, kMicHertz, ahead, kFirst * kStep, kStep);
    const std::vector<double> spoken = ToneDelays(sound, kSpeakerHertz, kStep);
    double worstMic = 0;
    std::size_t worstMicAt = 0;
    double worstSpeakers = 0;
    for (std::size_t at = kSettled; at < misplaced.size(); ++at) {
        if (std::abs(misplaced[at]) > worstMic) {
            worstMic = std::abs(misplaced[at]);
            worstMicAt = at;
        }
        worstSpeakers = std::max(worstSpeakers, std::abs(spoken[at] - spoken[kFirst]));
    }
    RecordProperty("worst_mic_ms", std::to_string(worstMic * 1000));
    RecordProperty("worst_mic_at_s", std::to_string(static_cast<double>(worstMicAt) * kStep));
    RecordProperty("worst_speakers_ms", std::to_string(worstSpeakers * 1000));
    // Whether the microphone stepped away, as where a device lost sound, or wandered, as where a rate was wrong.
    std::string course;
    for (std::size_t at = kSettled; at < misplaced.size(); at += static_cast<std::size_t>(30 / kStep)) {
        char point[40];
        std::snprintf(point, sizeof point, " %.0f s %+.2f ms;", static_cast<double>(at) * kStep, misplaced[at] * 1e3);
        course += point;
    }
    EXPECT_LT(worstMic, 0.005) << "at " << static_cast<double>(worstMicAt) * kStep << " s; from a minute on:" << course;
    EXPECT_LT(worstSpeakers, 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, TakeOfTwoClocks,
    testing::Values(
        TwoClocks{"BothExact", 0, 0},
        TwoClocks{"BothExactMetersAtRandom", 0, 0, MeterCadence{.latencyMs = {1, 1}, .random = true, .seed = 7}},
        TwoClocks{"ApartBy250MetersAtRandom32kMonoMic", 150e-6, -100e-6,
                  MeterCadence{.latencyMs = {2, 5}, .random = true, .seed = 11}, 32000, 1},
        TwoClocks{"ApartBy30MetersRegular", 20e-6, -10e-6, MeterCadence{}},
        TwoClocks{"ApartBy120MetersRegularAndOften", -80e-6, 40e-6,
                  MeterCadence{.latencyMs = {20, 10}, .periodSeconds = 6, .openSeconds = 3}},
        TwoClocks{
            "ApartBy50MetersAtRandomAndLong", 30e-6, -20e-6,
            MeterCadence{.latencyMs = {5, 2}, .periodSeconds = 40, .openSeconds = 30, .random = true, .seed = 3}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A pause in a take of two devices with clocks of their own, once the recorder knows that they differ: both devices
/// ran on meanwhile, each at its own rate, and the pause cut as much of each source's sound as it lasted. Right after
/// the pause the microphone lands where its sound was captured, as though the take had gone on: its place beside the
/// speakers' moved on by as much as the two clocks drifted apart in the pause, 15 ms here.
TEST_F(Takes, APauseLeavesEachOfTwoClocksSourcesWhereItsSoundWasCaptured) {
    constexpr double kMicDrift = 150e-6;
    constexpr double kSpeakersDrift = -100e-6;
    constexpr int kPauseAt = 120;
    constexpr auto kPause = std::chrono::seconds(60);
    constexpr int kTakeSeconds = 220;
    constexpr int kPlays = kTakeSeconds + 60 + kPlaysLonger;
    const std::string speakers = "card";
    const std::string mic = "webcam";
    server.PlugPacedSpeakers({speakers, "Card Speakers"}, kSpeakersDrift);
    server.SetDefaultSpeakers(speakers);
    server.Play(speakers, Tones(kSpeakersPlace, kPlays));
    server.PlugPacedMicrophone({mic, "Webcam Microphone"}, kMicDrift);
    server.SetDefaultMicrophone(mic);
    server.Play(mic, Tones(kMicPlace, kPlays));
    const TempDir folder;
    std::chrono::duration<double> paused{};
    const Sound sound = RecordBoth(
        TakeParameters(folder, OUTPUT_DEVICE_BOTH, kFormatWav),
        [&](int second, COutputRecorder& recorder) {
            if (second == kPauseAt) {
                const auto pause = std::chrono::steady_clock::now();
                recorder.Pause();
                std::this_thread::sleep_for(kPause);
                recorder.Resume();
                paused = std::chrono::steady_clock::now() - pause;
            }
        },
        kTakeSeconds);
    ASSERT_GT(sound.Seconds(), kTakeSeconds - 1);

    // Against where they stood a minute in, the microphone is ahead by as much as the clocks drifted since, in the
    // pause too. Windows about the cut hold sound of both sides of it. A place is told within 50 ms.
    constexpr double kFrom = 60;
    const double ahead = (kMicDrift - kSpeakersDrift) / (1 + kSpeakersDrift);
    const std::vector<double> still = PlaceDelays(sound, kSpeakersPlace);
    const std::vector<double> wandering = PlaceDelays(sound, kMicPlace);
    const auto start = static_cast<std::size_t>(kFrom / kPlaceStepSeconds);
    ASSERT_GT(std::min(still.size(), wandering.size()), start);
    double worst = 0;
    double worstAt = 0;
    double afterPause = 0;
    for (std::size_t window = start; window < std::min(still.size(), wandering.size()); ++window) {
        const double at = static_cast<double>(window) * kPlaceStepSeconds;
        if (std::abs(at - kPauseAt) < kPlaceWindowSeconds + kPlaceStepSeconds) {
            continue;
        }
        const double since = at - kFrom + (at > kPauseAt ? paused.count() : 0);
        const double misplaced =
            std::remainder(wandering[window] - wandering[start] - still[window] + still[start] + ahead * since, 0.1);
        if (std::abs(misplaced) > worst) {
            worst = std::abs(misplaced);
            worstAt = at;
        }
        if (at > kPauseAt && at < kPauseAt + 1) {
            afterPause = misplaced;
        }
    }
    RecordProperty("worst_mic_ms", std::to_string(worst * 1000));
    RecordProperty("after_pause_ms", std::to_string(afterPause * 1000));
    EXPECT_LT(worst, 0.005) << "at " << worstAt << " s; just after the pause " << afterPause * 1e3 << " ms";
}

} // namespace
} // namespace mivo
