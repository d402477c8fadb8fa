#include "platform/effects/audio_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/os/sound_clock.h"
#include "support/process.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace mivo::RAE {
namespace {

using namespace test;

AEFormat FormatOf(const Sound& sound) {
    return {AE_SMPL_S16, sound.channels, sound.rate};
}

EffectPtr MakeEffect(int type, std::string_view key, float value) {
    EffectPtr effect = __gnrEffect(type);
    effect->GetArg()->SetFloat(key, value);
    return effect;
}

/// Pushes a sound into an effect or a graph, in blocks that fit no effect's own.
template <class Target>
void PushAll(Target& target, int input, const Sound& sound) {
    constexpr std::size_t kBlock = 333;
    for (std::size_t frame = 0; frame < sound.Frames(); frame += kBlock) {
        const auto* plane = reinterpret_cast<const std::uint8_t*>(&sound.samples[frame * sound.channels]);
        const int count = static_cast<int>(std::min(kBlock, sound.Frames() - frame));
        ASSERT_EQ(target.Push(input, &plane, count), count);
    }
}

/// Runs an effect alone, from start to stop.
Sound Apply(const EffectPtr& effect, const Sound& input) {
    effect->SetInput(0, input.channels, input.rate, AE_SMPL_S16);
    EXPECT_EQ(effect->Start(true), 0);
    PushAll(*effect, 0, input);
    effect->Start(false);
    Sound output{input.rate, input.channels, std::vector<std::int16_t>(input.samples.size() * 3)};
    auto* plane = reinterpret_cast<std::uint8_t*>(output.samples.data());
    output.samples.resize(effect->Take(&plane, static_cast<int>(output.Frames())) * output.channels);
    return output;
}

double Decibels(double ratio) {
    return 20 * std::log10(ratio);
}

class EffectAtDeviceFormat : public testing::TestWithParam<std::pair<int, int>> {
protected:
    /// Some seconds of synthetic speech whose peaks are near `level`.
    Sound Speech(double level) const {
        const TempDir folder;
        RunCommand({"espeak-ng", "-w", folder / "speech.wav",
                    "We are recording a meeting that happens only once, so every word of it must be kept."});
        return Sound::FromBytes(
            RunCommand({"ffmpeg", "-v", "error", "-i", folder / "speech.wav", "-af", "volume=" + std::to_string(level),
                        "-ar", std::to_string(rate), "-ac", std::to_string(channels), "-f", "s16le", "-"}),
            rate, channels);
    }

    const int rate = GetParam().first;
    const int channels = GetParam().second;
};

TEST_P(EffectAtDeviceFormat, PitchMovesAToneByAnOctaveAndKeepsTheLength) {
    const Sound tone = Tone(440, 1, 0.25, rate, channels);
    for (const float pitch : {0.5F, 2.0F}) {
        const Sound moved = Apply(MakeEffect(AE_EFFECT_PITCH, kArgPitch, pitch), tone);
        EXPECT_EQ(moved.Frames(), tone.Frames());
        EXPECT_NEAR(Frequency(moved.Slice(0.1, 0.9)), 440 * pitch, 4);
    }
}

TEST_P(EffectAtDeviceFormat, NoiseSuppressionTakesNoiseAndKeepsSpeech) {
    const Sound speech = Speech(0.5);
    Sound noisy = Tone(0, 4, 0, rate, channels);
    noisy.Append(speech);
    std::minstd_rand random;
    for (std::int16_t& sample : noisy.samples) {
        sample = static_cast<std::int16_t>(sample + static_cast<int>(random() % 601) - 300);
    }
    const Sound cleaned = Apply(MakeEffect(AE_EFFECT_NOISE_SUPPRESSION, kArgNoiseLevel, 2), noisy);
    ASSERT_EQ(cleaned.Frames(), noisy.Frames());
    EXPECT_LT(Decibels(Rms(cleaned.Slice(3, 3.9)) / Rms(noisy.Slice(3, 3.9))), -12);
    EXPECT_NEAR(Decibels(Rms(cleaned.Last(speech.Seconds())) / Rms(speech)), 0, 3);
}

TEST_P(EffectAtDeviceFormat, GainControlLiftsQuietSpeechWithoutClipping) {
    const Sound quiet = Speech(0.05);
    Sound input = quiet;
    input.Append(Speech(1));
    const Sound output = Apply(MakeEffect(AE_EFFECT_GAIN_CONTROL, kArgAgcType, 1), input);
    ASSERT_EQ(output.Frames(), input.Frames());
    EXPECT_GT(Decibels(Rms(output.Slice(0, quiet.Seconds())) / Rms(quiet)), 10);
    EXPECT_LT(Peak(output), 0.999);
}

const std::pair<int, int> kDeviceFormats[] = {{8000, 1},  {11025, 2}, {16000, 1}, {22050, 1}, {32000, 2}, {44100, 1},
                                              {44100, 2}, {48000, 1}, {48000, 2}, {48000, 4}, {96000, 2}, {384000, 1}};
INSTANTIATE_TEST_SUITE_P(Devices, EffectAtDeviceFormat, testing::ValuesIn(kDeviceFormats));

TEST(Effect, VolumeScalesAndSaturates) {
    const Sound input{48000, 1, {100, -100, 20000, -20000}};
    EXPECT_EQ(Apply(MakeEffect(AE_EFFECT_VOLUME, kArgVolumeRatio, 2), input).samples,
              (std::vector<std::int16_t>{200, -200, 32767, -32768}));
}

TEST(Effect, TempoChangesTheLengthAndKeepsThePitch) {
    const Sound fast = Apply(MakeEffect(AE_EFFECT_TEMPO, kArgTempoRatio, 2), Tone(440, 2));
    EXPECT_EQ(fast.Frames(), 48000U);
    EXPECT_NEAR(Frequency(fast.Slice(0.1, 0.9)), 440, 4);
}

TEST(Effect, AFactorThatMakesNoSenseChangesNothing) {
    for (const float pitch : {0.0F, -1.0F, NAN}) {
        EXPECT_TRUE(Apply(MakeEffect(AE_EFFECT_PITCH, kArgPitch, pitch), Ramp()).samples == Ramp().samples);
    }
}

TEST(Effect, MixesAFileIntoAStretchOfTheInput) {
    const TempDir folder;
    Encode(Tone(1000, 0.25, 0.5, 22050, 1), folder / "jingle.flac");
    const EffectPtr mix = MakeEffect(AE_EFFECT_MIX_FILE, kArgMixVolumeDst, 50);
    mix->GetArg()->SetText(kArgMixFileName, folder / "jingle.flac");
    mix->GetArg()->SetInt64(kArgMixStart, 24000);
    mix->GetArg()->SetInt64(kArgMixCount, 48000);
    for (const bool repeat : {false, true}) {
        mix->GetArg()->SetBool(kArgMixRepeat, repeat);
        const Sound mixed = Apply(mix, Tone(440, 2));
        EXPECT_EQ(mixed.Frames(), 96000U);
        EXPECT_NEAR(ToneLevel(mixed, 440), 0.25, 0.01);
        EXPECT_NEAR(ToneLevel(mixed.Slice(0.5, 0.75), 1000), 0.25, 0.01);
        EXPECT_NEAR(ToneSeconds(mixed, 1000), repeat ? 1 : 0.25, 0.06);
    }
    mix->GetArg()->SetText(kArgMixFileName, folder / "missing.flac");
    EXPECT_EQ(mix->Start(true), -1);
}

/// A graph that mixes two inputs into 48000 Hz stereo.
class Mix : public testing::Test {
protected:
    void Start(const Sound& first, const Sound& second) { Start(FormatOf(first), FormatOf(second)); }

    /// A format that isn't complete is of a source whose device hasn't opened yet.
    void Start(const AEFormat& first, const AEFormat& second) {
        const EffectPtr mixer = __gnrEffect(AE_EFFECT_MIXER);
        for (const int input : {0, 1}) {
            graph->Connect(input, mixer, input);
            graph->SetFormat(input, input == 0 ? first : second, FormatOf(Sound()));
        }
        ASSERT_EQ(graph->Build(kBuildStart), 0);
    }

    Sound Run(const Sound& first, const Sound& second) {
        Start(first, second);
        PushAll(*graph, 0, first);
        PushAll(*graph, 1, second);
        graph->Build(kBuildEndOfInput);
        return Output();
    }

    Sound Output() {
        Sound sound{48000, 2, std::vector<std::int16_t>(graph->Available() * 2)};
        auto* plane = reinterpret_cast<std::uint8_t*>(sound.samples.data());
        graph->Read(&plane, graph->Available());
        return sound;
    }

    LinkerPtr graph = __gnrLinker();
};

TEST_F(Mix, IsTheSaturatingSumAtFullLevel) {
    const Sound mixed = Run({48000, 2, {1, 2, 30000, -30000, -30000, 30000, 5, 6}}, {48000, 1, {10, 30000, -30000}});
    EXPECT_EQ(mixed.samples, (std::vector<std::int16_t>{11, 12, 32767, 0, -32768, 0, 5, 6}));
}

TEST_F(Mix, JoinsDifferentRatesAndChannelCounts) {
    const Sound mixed = Run(Tone(1000, 1, 0.25, 96000, 6), Tone(440, 1, 0.5, 16000, 1));
    EXPECT_NEAR(mixed.Frames(), 48000, 2);
    EXPECT_NEAR(ToneLevel(mixed.Channel(1), 1000), 0.25, 0.01);
    EXPECT_NEAR(ToneLevel(mixed.Channel(1), 440), 0.5, 0.01);
}

TEST_F(Mix, BurstsThatComeOneAfterTheOtherStayInPlace) {
    const Sound burst = Ramp(2 * 48000);
    Sound inverse = burst;
    std::ranges::transform(burst.samples, inverse.samples.begin(), std::negate<std::int16_t>());
    Start(burst, inverse);
    for (int round = 0; round < 4; ++round) {
        PushAll(*graph, 0, burst);
        PushAll(*graph, 1, inverse);
    }
    const Sound mixed = Output();
    EXPECT_EQ(mixed.Frames(), 4 * burst.Frames());
    EXPECT_EQ(Peak(mixed), 0);
}

TEST_F(Mix, ASourceThatStopsDoesNotStallTheOtherAndMayReturn) {
    const Sound ramp = Ramp(4 * 48000);
    Start(ramp, ramp);
    PushAll(*graph, 1, ramp);
    ASSERT_TRUE(WaitUntil([&] {
        PushAll(*graph, 1, Tone(0, 0.001));
        return graph->Available() > 0;
    }));
    EXPECT_TRUE(Output().Slice(0, 4).samples == ramp.samples);

    PushAll(*graph, 0, Tone(1000));
    PushAll(*graph, 1, Tone(440));
    const Sound mixed = Output();
    EXPECT_EQ(mixed.Frames(), 48000U);
    EXPECT_NEAR(ToneLevel(mixed, 1000) + ToneLevel(mixed, 440), 0.5, 0.01);
}

/// How the capture of a microphone that falls silent for seconds hands back what follows, all with the moments that
/// its blocks stand for, while the speakers go on in 10 ms blocks. The mixer has given it up by then.
struct Return {
    const char* name;
    double noticed;       ///< Seconds into the take at which its silence begins to come, all of it up to then at once.
    double silenceInStep; ///< Up to when it comes in step with the speakers from then on.
    double soundAt;       ///< Where its sound begins again.
    double soundHeld;     ///< For how long that sound is held, and then comes at once.
    /// Where a pause begins and ends, that drops both sources' sound meanwhile, by when it was captured.
    std::pair<double, double> paused;

    friend void PrintTo(const Return& back, std::ostream* out) { *out << back.name; }
};

/// A take of speakers and a microphone, replayed in the order in which the recorder hands their blocks to the mixer.
/// Each source's sound counts the take's frames on a channel of its own, so each frame of the mix tells which moment
/// of either source it holds.
class ReplayedTake : public Mix {
protected:
    static constexpr int kSpeakers = 0;
    static constexpr int kMic = 1;
    static constexpr int kBlock = 480;
    static constexpr double kTakeStart = 1000; ///< By the monotonic clock, in seconds.

    static std::int16_t Count(int frame) { return static_cast<std::int16_t>(1 + frame % kRampTop); }

    /// Gives a source its blocks up to `until` seconds into the take.
    void Deliver(int input, double until, bool silence = false) {
        for (int& block = next_[input]; block * kBlock < std::lround(until * 48000); ++block) {
            const double seconds = block * kBlock / 48000.0;
            if (seconds >= paused_.first && seconds < paused_.second) {
                continue;
            }
            Sound sound{48000, 2, std::vector<std::int16_t>(2 * kBlock)};
            if (silence) {
                graph->NoteSilence(input, kTakeStart + block * kBlock / 48000.0);
            } else {
                const Skew& skew = notedLate_[input];
                const double late = seconds >= skew.from && seconds < skew.until ? skew.by : 0;
                const double paused = seconds >= paused_.second ? paused_.second - paused_.first : 0;
                // The sound that the server dropped never comes: what comes in its place was captured that much later.
                const int lost = seconds >= dropped_[input].at ? dropped_[input].frames : 0;
                graph->NoteCapture(input, kTakeStart + late + seconds + lost / 48000.0, os::SoundClock::SystemTimer(),
                                   inLockstep_, paused);
                for (int frame = 0; frame < kBlock; ++frame) {
                    sound.samples[2 * frame + input] = Count(block * kBlock + frame + lost);
                }
            }
            PushAll(*graph, input, sound);
            delivered_[input].Append(sound.Channel(input));
        }
    }

    void InStep(double until, bool micSilent = false) {
        while (next_[kSpeakers] * kBlock < std::lround(until * 48000)) {
            const double next = (next_[kSpeakers] + 1) * kBlock / 48000.0;
            Deliver(kSpeakers, next);
            Deliver(kMic, next, micSilent);
        }
    }

    /// At the pace of the clock, as the mixer gives a source up after a second of grace.
    void SpeakersAlone(double until) {
        ASSERT_TRUE(WaitUntil([&] {
            Deliver(kSpeakers, (next_[kSpeakers] + 1) * kBlock / 48000.0);
            return next_[kSpeakers] * kBlock >= std::lround(until * 48000);
        }));
    }

    /// The speakers' sound is all there and unmoved, and each frame of the microphone's sound lies beside theirs of the
    /// same moment.
    void ExpectEachInPlace() {
        graph->Build(kBuildEndOfInput);
        const Sound mixed = Output();
        EXPECT_TRUE(mixed.Channel(kSpeakers).samples == delivered_[kSpeakers].samples)
            << "the take is the speakers' sound, no longer and unmoved";
        const Sound mic = mixed.Channel(kMic);
        const auto sounding = [](std::int16_t sample) { return sample != 0; };
        EXPECT_EQ(std::ranges::count_if(mic.samples, sounding),
                  std::ranges::count_if(delivered_[kMic].samples, sounding))
            << "the microphone lost sound";
        std::size_t misplaced = 0;
        for (std::size_t frame = 0; frame < std::min(mic.Frames(), mixed.Frames()); ++frame) {
            misplaced += mic.samples[frame] != 0 && mic.samples[frame] != mixed.samples[2 * frame + kSpeakers] ? 1 : 0;
        }
        EXPECT_EQ(misplaced, 0U);
    }

    /// By how much later than they were captured a source's blocks are noted, from when until when into the take.
    struct Skew {
        double by = 0;
        double from = 0;
        double until = 0;
    };

    /// Frames of a source's sound that the server dropped, from when into the take.
    struct Dropped {
        double at = 1e9;
        int frames = 0;
    };

    std::pair<double, double> paused_; ///< Where a pause drops both sources' sound, by when it was captured.
    bool inLockstep_ = false;          ///< Whether the server says that it hands both sources' sound over at once.
    std::array<Dropped, 2> dropped_{};
    std::array<Skew, 2> notedLate_{};
    std::array<int, 2> next_{};
    std::array<Sound, 2> delivered_{Sound{48000, 1, {}}, Sound{48000, 1, {}}};
};

class Rejoin : public ReplayedTake, public testing::WithParamInterface<Return> {
protected:
    void SetUp() override { paused_ = GetParam().paused; }
};

TEST_P(Rejoin, ASourceThatWasGivenUpComesBackInItsPlaceAndAddsNoTime) {
    const Return& back = GetParam();
    constexpr double kQuietFrom = 0.78;
    constexpr double kEnd = 7.5;
    Start(Tone(0, 0), Tone(0, 0));
    InStep(kQuietFrom);
    Deliver(kSpeakers, 3.9);
    SpeakersAlone(std::max(back.noticed, back.soundAt + back.soundHeld + 0.05));
    Deliver(kMic, back.noticed, true);
    InStep(back.silenceInStep, true);
    Deliver(kMic, back.soundAt, true);
    Deliver(kMic, back.soundAt + back.soundHeld);
    InStep(kEnd);
    ExpectEachInPlace();
}

// Its capture makes the quiet silence once it has held the sound that ends it for half a second; or it learns late
// that the device was suspended, and gives silence from then on by the clock.
const Return kReturns[] = {{"AfterTheQuietIsJudged", 5.6, 5.6, 5.6, 0.5, {}},
                           {"WhenTheDeviceIsKnownToRest", 5.0, 5.6, 5.6, 0, {}},
                           {"AfterAPause", 5.6, 5.6, 5.6, 0.5, {4.5, 5.3}}};
INSTANTIATE_TEST_SUITE_P(Mix, Rejoin, testing::ValuesIn(kReturns),
                         [](const testing::TestParamInfo<Return>& info) { return std::string(info.param.name); });

struct PauseOfTake {
    const char* name;
    std::pair<double, double> span; ///< Where it begins and ends, by when the sound was captured.

    friend void PrintTo(const PauseOfTake& pause, std::ostream* out) { *out << pause.name; }
};

class DroppedPiece : public ReplayedTake, public testing::WithParamInterface<PauseOfTake> {};

/// A server that hands both sources' sound over in lockstep dropped a piece of the microphone's in the take's first
/// seconds: the microphone gets as much silence, and lies beside the speakers again within ten seconds, though the take
/// was paused before the seconds after the drop had shown it. A pause cuts the same length of both sources' sound.
TEST_P(DroppedPiece, IsMadeUpWithinTenSecondsThoughTheTakeIsPausedMeanwhile) {
    constexpr double kDropAt = 1.8;
    constexpr int kPiece = 256;
    paused_ = GetParam().span;
    inLockstep_ = true;
    dropped_[kMic] = {kDropAt, kPiece};
    Start(Tone(0, 0), Tone(0, 0));
    InStep(13.0 + paused_.second - paused_.first);
    graph->Build(kBuildEndOfInput);
    const Sound mixed = Output();
    std::size_t silent = 0;
    std::size_t lastApart = 0;
    for (std::size_t frame = 0; frame < mixed.Frames(); ++frame) {
        const std::int16_t speakers = mixed.samples[2 * frame + kSpeakers];
        const std::int16_t mic = mixed.samples[2 * frame + kMic];
        if (speakers == 0) {
            continue; // The microphone's last sound, which its silence put beyond the end of the speakers'.
        }
        silent += mic == 0 ? 1 : 0;
        lastApart = mic != 0 && mic != speakers ? frame : lastApart;
    }
    EXPECT_EQ(silent, static_cast<std::size_t>(kPiece));
    EXPECT_LT(static_cast<double>(lastApart) / 48000, kDropAt + 10) << "made up only then";
}

const PauseOfTake kPausesAfterADrop[] = {{"NotPaused", {}},
                                         {"PausedAt5s", {5.0, 6.5}},
                                         {"PausedAt8s", {8.0, 9.5}},
                                         {"PausedAt8_5s", {8.5, 10.0}},
                                         {"PausedAt9_5s", {9.5, 11.0}}};
INSTANTIATE_TEST_SUITE_P(Mix, DroppedPiece, testing::ValuesIn(kPausesAfterADrop),
                         [](const testing::TestParamInfo<PauseOfTake>& info) { return std::string(info.param.name); });

/// How a microphone's capture hands over its first sound when its device opens late.
/// A stream that opens beside one that runs gets its sound a little later at first, and the other's comes a little
/// earlier for a moment.
struct LateStart {
    const char* name;
    double silence; ///< Seconds of silence that it gives for the moments from the open until its first sound.
    std::array<std::pair<double, double>, 2> notedLate; ///< Of each source, by how much from its open until when.

    friend void PrintTo(const LateStart& start, std::ostream* out) { *out << start.name; }
};

class LateOpen : public ReplayedTake, public testing::WithParamInterface<LateStart> {};

/// A microphone whose device opens after the recorder has stopped waiting for both sources: the speakers go on alone,
/// and its first sound, which comes at once with what its device gathered while it settled, still lies beside the
/// speakers' of the same moment.
TEST_P(LateOpen, AMicrophoneThatOpensLateComesInAtTheMomentOfItsFirstSound) {
    constexpr double kOpened = 1.9;
    constexpr double kHandedOver = 2.0;
    constexpr double kEnd = 5.0;
    Start(FormatOf(Tone(0, 0)), AEFormat{});
    Deliver(kSpeakers, kHandedOver);
    ASSERT_EQ(graph->SetFormat(kMic, FormatOf(Tone(0, 0)), FormatOf(Sound())), 0);
    next_[kMic] = static_cast<int>(std::lround(kOpened * 48000)) / kBlock;
    for (const int input : {kSpeakers, kMic}) {
        notedLate_[input] = {GetParam().notedLate[input].first, kOpened, GetParam().notedLate[input].second};
    }
    Deliver(kMic, kOpened + GetParam().silence, /*silence=*/true);
    Deliver(kMic, kHandedOver);
    InStep(kEnd);
    ExpectEachInPlace();
}

const LateStart kLateStarts[] = {
    {"WithSoundAtOnce", 0, {}}, {"AfterSilence", 0.03, {}}, {"WhileBothSettle", 0.08, {{{-0.003, 3.0}, {0.003, 3.0}}}}};
INSTANTIATE_TEST_SUITE_P(Mix, LateOpen, testing::ValuesIn(kLateStarts),
                         [](const testing::TestParamInfo<LateStart>& info) { return std::string(info.param.name); });

TEST(Linker, RefusesTwoInputsWithoutAMixer) {
    const LinkerPtr graph = __gnrLinker();
    graph->SetFormat(0, FormatOf(Sound()), FormatOf(Sound()));
    graph->SetFormat(1, FormatOf(Sound()), FormatOf(Sound()));
    EXPECT_NE(graph->Build(kBuildStart), 0);
}

TEST(LinkerFfmpeg, GivesTimedFramesAndAPaddedLastOne) {
    const LinkerFfmpegPtr graph = __gnrLinkerFfmpeg();
    graph->Append(0, MakeEffect(AE_EFFECT_FORMAT, kArgChannelsOut, 8));
    graph->SetFormat(0, {AE_SMPL_FLTP, 10, 24000}, {AE_SMPL_FLT, 1, 48000});
    ASSERT_EQ(graph->Build(kBuildStart), 0);
    const FramePtr input = MakeAudioFrame(AV_SAMPLE_FMT_FLTP, 10, 24000, 750);
    input->pts = 100;
    for (int channel = 0; channel < 10; ++channel) {
        std::fill_n(reinterpret_cast<float*>(input->extended_data[channel]), 750, 0.5F);
    }
    ASSERT_EQ(graph->PushFrame(0, input.get()), 750);

    const FramePtr first = graph->TakeFrame(1000, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pts, 200);
    EXPECT_NEAR(reinterpret_cast<float*>(first->data[0])[500], 0.5, 0.01);
    EXPECT_EQ(graph->TakeFrame(1000, true), nullptr);
    graph->Build(kBuildEndOfInput);
    EXPECT_EQ(graph->TakeFrame(1000, false), nullptr);
    const FramePtr last = graph->TakeFrame(1000, true);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pts, 1200);
    EXPECT_EQ(last->nb_samples, 500);
    EXPECT_EQ(reinterpret_cast<float*>(last->data[0])[999], 0);
}

} // namespace
} // namespace mivo::RAE
