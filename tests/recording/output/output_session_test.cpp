// Recordings that are fed from memory, so that every sample is known.

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <thread>

#include "foundation/text/encoding.h"
#include "media/catalogue/codec_capabilities.h"
#include "platform/os/sound_clock.h"
#include "recording/output/recorder_errors.h"
#include "recording/support/memory_recording.h"
#include "recording/support/notifications.h"
#include "support/process.h"
#include "support/sound_file.h"
#include "support/tag_reader.h"

namespace mivo {
namespace {

using namespace RAE;
using namespace test;
using testing::ElementsAre;

/// Makes the system refuse to let any file of this process grow past a size.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

class Session : public testing::Test {
protected:
    CArgOutput Parameters(OutputDeviceMode mode, FormatId format) {
        CArgOutput parameters = TakeParameters(folder, mode, format);
        parameters.receiver = &notifications;
        return parameters;
    }

    static std::wstring Record(const CArgOutput& parameters, const Sound& sound) {
        MemoryRecording recording(parameters);
        recording.Feed(AUDIO_SOURCE_MIC, sound);
        return recording.Stop();
    }

    std::filesystem::path LastFile() const { return ToPath(notifications.All().back().path); }

    TempDir folder;
    Notifications notifications;
};

TEST_F(Session, SplitFilesHoldEverySampleOnceAndNoneIsEmpty) {
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, kFormatWav);
    parameters.splitOn = true;
    parameters.splitIntervalMs = 64; // Three frames exactly, so several files end within one millisecond.
    const Sound ramp = Ramp(6 * 3072);
    ASSERT_EQ(Record(parameters, ramp), L"");

    Sound joined;
    for (int index = 0; const auto& info : notifications.All()) {
        EXPECT_EQ(info.kind, OUTPUT_CALL_FILE_CLOSED);
        EXPECT_EQ(info.fileIndex, index++);
        const Sound piece = Decode(ToPath(info.path));
        EXPECT_EQ(piece.Frames(), 3072U);
        joined.Append(piece);
    }
    EXPECT_TRUE(joined.samples == ramp.samples);
}

TEST_F(Session, EveryFileSplitOffAnAacRecordingHasItsTagAndPlaysWhole) {
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, kFormatAac);
    parameters.splitOn = true;
    parameters.splitIntervalMs = 100;
    parameters.title = L"会议";
    ASSERT_EQ(Record(parameters, Tone(440, 0.35)), L"");
    EXPECT_GE(notifications.All().size(), 3U);
    for (const auto& info : notifications.All()) {
        NativeTags tags = ReadWithMutagen(ToPath(info.path));
        EXPECT_THAT(tags["ID3"], ElementsAre("2.3"));
        EXPECT_THAT(tags["TIT2"], ElementsAre("会议"));
        EXPECT_EQ(RunCommand({"ffmpeg", "-v", "error", "-xerror", "-i", ToPath(info.path), "-f", "null", "-"}), "");
    }
}

TEST_F(Session, ATakenNameGetsANumber) {
    WriteFile(folder / "take.wav", "precious");
    ASSERT_EQ(Record(Parameters(OUTPUT_DEVICE_MIC, kFormatWav), Ramp()), L"");
    EXPECT_EQ(ReadFile(folder / "take.wav"), "precious");
    EXPECT_EQ(LastFile(), folder / "take(0).wav");
    EXPECT_TRUE(CheckRamp(Decode(LastFile())).IsWhole());
}

TEST_F(Session, AVolumeChangeLeavesNoSeam) {
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = 44100;
    AddEffect(parameters, AUDIO_SOURCE_MIC, AE_EFFECT_PITCH, kArgPitch, 2);
    for (const bool touchVolume : {false, true}) {
        MemoryRecording recording(parameters);
        recording.FeedBoth(Tone(1000), Tone(300), 1);
        if (touchVolume) {
            recording.SetVolume(AUDIO_SOURCE_SPEAKER, 1);
        }
        recording.FeedBoth(Tone(1000), Tone(300), 1);
        recording.SetVolume(AUDIO_SOURCE_MIC, 0.5);
        recording.FeedBoth(Tone(1000), Tone(300), 1);
    }
    const Sound sound = Decode(LastFile());
    EXPECT_TRUE(sound.samples == Decode(folder / "take.wav").samples);
    EXPECT_NEAR(sound.Seconds(), 3, 0.02);
    EXPECT_NEAR(ToneLevel(sound.Slice(0.2, 1.8), 600), 0.25, 0.01);
    EXPECT_NEAR(ToneLevel(sound.Slice(2.2, 2.8), 600), 0.125, 0.01);
    EXPECT_NEAR(ToneLevel(sound, 1000), 0.25, 0.01);
}

TEST_F(Session, ASourceThatChangesItsFormatLeavesTheOtherUntouched) {
    MemoryRecording recording(Parameters(OUTPUT_DEVICE_BOTH, kFormatFlac));
    const Sound ramp = Ramp(96000);
    recording.FeedBoth(ramp.Slice(0, 0.5), Tone(0), 0.5);
    recording.Feed(AUDIO_SOURCE_SPEAKER, ramp.Slice(0.5, 1));
    recording.Feed(AUDIO_SOURCE_MIC, Tone(0, 0.5, 0, 44100, 1));
    recording.FeedBoth(ramp.Slice(1, 2), Tone(0, 1, 0, 44100, 1), 1);
    ASSERT_EQ(recording.Stop(), L"");
    const Sound sound = Decode(LastFile());
    EXPECT_TRUE(CheckRamp(sound).IsWhole()) << CheckRamp(sound);
    EXPECT_NEAR(sound.Seconds(), 2, 0.02);
}

TEST_F(Session, AFileThatCannotBeCreatedSaysSoWhateverTheReason) {
    WriteFile(folder / "file", "");
    for (const wchar_t* place : {L"missing/", L"file/"}) {
        CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, kFormatMp3);
        parameters.outputFolder += place;
        EXPECT_EQ(Record(parameters, Ramp()), L"创建文件失败，参数有误");
        EXPECT_EQ(notifications.All().back().kind, OUTPUT_CALL_FILE_FAILED);
        EXPECT_FALSE(notifications.All().back().holdsSound);
    }
}

TEST_F(Session, AFailedWriteIsReportedAndWhatWasWrittenIsKept) {
    struct Case {
        FormatId format;
        rlim_t limit;
        double seconds;
        bool kept, plays;
    };
    const Case cases[] = {
        {kFormatWav, 200000, 5, true, true},  // While recording.
        {kFormatAiff, 200000, 5, true, true}, //
        {kFormatAu, 20000, 0.4, true, true},  // Only at the close.
        {kFormatM4a, 8000, 3, true, false},   // It lacks its index.
        {kFormatAc3, 0, 1, false, false},     // The first sound.
        {kFormatFlac, 0, 1, false, false},    // The header.
        {kFormatAac, 0, 1, false, false},     // Its tag, which goes before the header.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::wstring failure;
        {
            const FileSizeLimit limit(c.limit);
            failure = Record(Parameters(OUTPUT_DEVICE_MIC, c.format), Tone(440, c.seconds));
        }
        const bool inHeader = c.format == kFormatFlac || c.format == kFormatAac;
        EXPECT_EQ(failure, RecorderErrorText(inHeader ? kErrorCreateFile : AVERROR(EFBIG)));
        EXPECT_NE(failure, L"");
        EXPECT_EQ(notifications.All().back().kind, OUTPUT_CALL_FILE_FAILED);
        EXPECT_EQ(notifications.All().back().holdsSound, c.plays);
        EXPECT_EQ(std::filesystem::exists(LastFile()), c.kept);
        if (c.plays) {
            EXPECT_GT(Decode(LastFile()).samples.size() * 2, c.limit * 0.9);
        }
    }
}

TEST_F(Session, AFullDiskEndsTheRecordingWithAValidFile) {
    // /proc has no free space, and the name leads back out of it.
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, kFormatWav);
    parameters.fileName = L"root" + parameters.GetOutputPath();
    parameters.outputFolder = L"/proc/self/";
    EXPECT_EQ(Record(parameters, Ramp()), L"磁盘空间不足");
    EXPECT_THAT(notifications.Kinds(), ElementsAre(OUTPUT_CALL_FILE_CLOSED));
    EXPECT_EQ(Probe(folder / "take.wav").codec, "pcm_s16le");
}

TEST_F(Session, AnEffectThatFailsEndsTheRecordingAndKeepsTheSoundSoFar) {
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, kFormatM4a);
    AddEffect(parameters, AUDIO_SOURCE_MIC, AE_EFFECT_PITCH, kArgPitch, 2);
    const Sound tooManyChannels = Tone(440, 0.1, 0.25, 48000, 40);
    EXPECT_EQ(Record(parameters, tooManyChannels), L"特效器链重置异常");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    MemoryRecording recording(parameters);
    recording.Feed(AUDIO_SOURCE_MIC, Tone(440));
    recording.Feed(AUDIO_SOURCE_MIC, tooManyChannels);
    EXPECT_EQ(recording.Stop(), L"特效器链重置异常");
    EXPECT_THAT(notifications.Kinds(), ElementsAre(OUTPUT_CALL_FILE_FAILED, OUTPUT_CALL_FILE_FAILED));
    EXPECT_TRUE(notifications.All().back().holdsSound);
    EXPECT_NEAR(Decode(LastFile()).Seconds(), 1, 0.03);
}

TEST_F(Session, ParametersThatMakeNoSenseEndWithAClearErrorOrAreFitted) {
    const struct {
        FormatId format;
        int rate, channels;
        double quality;
    } cases[] = {
        {kFormatMp3, 0, 2, 256},      {kFormatWav, -5, 0, 256},     {kFormatWav, 48000, 9, 256},
        {kFormatFlac, 48000, 40, 99}, {kFormatMp3, 48000, 2, 1e12}, {kFormatOgg, 48000, 2, NAN},
        {kFormatMp3, 48000, 2, -1},   {kFormatWav, INT_MAX, 2, 0},  {kFormatUnknown, 48000, 2, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << ", " << c.rate << " Hz, " << c.channels << ", " << c.quality);
        CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, kFormatMp3);
        parameters.formatId = c.format;
        parameters.sampleRate = c.rate;
        parameters.channels = c.channels;
        parameters.quality = c.quality;
        const std::size_t before = notifications.All().size();
        if (const std::wstring failure = Record(parameters, Tone(440)); failure.empty()) {
            EXPECT_NEAR(Decode(LastFile()).Seconds(), 1, 0.1);
        } else {
            EXPECT_TRUE(notifications.All().size() == before ||
                        notifications.All().back().kind == OUTPUT_CALL_FILE_FAILED);
        }
    }
}

TEST_F(Session, AStopBeforeAnySoundIsNoFailure) {
    for (const CFormatInfo& format : GetOutputFormatList(FormatCategory::Audio, false)) {
        EXPECT_EQ(Record(Parameters(OUTPUT_DEVICE_BOTH, format.id), {}), L"") << format.extension;
        EXPECT_EQ(notifications.All().back().kind, OUTPUT_CALL_FILE_CLOSED);
        // It plays, and holds next to nothing: a tenth of a second, or eight frames where readers find a stream by
        // them.
        EXPECT_LT(Decode(LastFile()).Seconds(), 0.3) << format.extension;
    }
}

/// A second of sound in one channel of two, the other silent.
Sound InChannel(int channel, std::int16_t value, int rate) {
    Sound sound = Tone(0, 1, 0, rate);
    for (std::size_t frame = 0; frame < sound.Frames(); ++frame) {
        sound.samples[frame * 2 + channel] = value;
    }
    return sound;
}

/// A second of the system sound's hum, loud in the first channel; negative when `sign` is.
Sound SpeakerHum(int sign) {
    return InChannel(0, static_cast<std::int16_t>(sign * 8000), 8000);
}

/// A second of the microphone's hum at `level`: in the second channel of two, or in its only one.
Sound MicHum(int sign, std::int16_t level, int rate, int channels) {
    const auto value = static_cast<std::int16_t>(sign * level);
    return channels == 1 ? Sound{rate, 1, std::vector(rate, value)} : InChannel(1, value, rate);
}

/// Where a channel first turns negative, in seconds from the start.
double TurnOf(const Sound& sound, int channel) {
    const Sound mono = sound.Channel(channel);
    const auto sample = std::ranges::find_if(mono.samples, [](std::int16_t value) { return value < 0; });
    return static_cast<double>(sample - mono.samples.begin()) / sound.rate;
}

TEST_F(Session, AStopWaitsForWhatTheLaterSourceCapturedBeforeIt) {
    constexpr int kRate = 8000;
    constexpr std::int16_t kValue = 8000;
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "stopped in a pause" : "stopped while recording");
        CArgOutput parameters = Parameters(OUTPUT_DEVICE_BOTH, kFormatWav);
        parameters.sampleRate = kRate;
        MemoryRecording recording(parameters);
        const Sound speaker = InChannel(0, kValue, kRate);
        const Sound mic = InChannel(1, kValue, kRate);
        recording.Feed(AUDIO_SOURCE_SPEAKER, speaker);
        recording.Feed(AUDIO_SOURCE_MIC, mic.Slice(0, 0.9));
        ASSERT_TRUE(WaitUntil([&] { return recording.RecordedMs() == 1000; }));
        if (paused) {
            recording.Pause();
        }
        recording.AskStop();
        // The microphone's last sound comes a moment after the stop, and both sources go on past it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        recording.Feed(AUDIO_SOURCE_MIC, mic.Slice(0, 0.3));
        recording.Feed(AUDIO_SOURCE_SPEAKER, speaker.Slice(0, 0.3));
        ASSERT_EQ(recording.Stop(), L"");

        const Sound take = Decode(LastFile());
        EXPECT_NEAR(take.Seconds(), 1.0, 0.002);
        EXPECT_GT(std::ranges::min(take.Last(0.1).Channel(1).samples), kValue - 100);
    }
}

/// A microphone whose clock runs fast by `drift`, a fraction, for as long as the last of the marks.
struct Drift {
    const char* name;
    double drift;
    std::vector<int> marks{30, 45, 60, 120, 600, 3600, 7200};
    int micRate = 8000;
    int micChannels = 2;
    int fileRate = 8000;
};

class SessionWithDrift : public Session, public testing::WithParamInterface<Drift> {};

TEST_P(SessionWithDrift, KeepsTheSourcesInStepFromHalfAMinuteOn) {
    // Each source hums in a channel of its own, the system sound in the first, the microphone in the second, so that a
    // dropout shows. A mono microphone hums quieter, in both. Both turn negative for a second at each mark, at the same
    // moment by the monotonic clock. The system sound comes from a device on the system's timer, which keeps that
    // clock's rate; the microphone's clock can be told only from its sound's capture times, which take seconds to tell
    // it; by half a minute it must have been followed.
    const Drift& drift = GetParam();
    const std::int16_t micLevel = drift.micChannels == 1 ? 3000 : 8000;
    const auto mic = [&](int sign) { return MicHum(sign, micLevel, drift.micRate, drift.micChannels); };
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = drift.fileRate;
    MemoryRecording recording(parameters);
    recording.SetClocks(os::SoundClock::SystemTimer(), {});
    int fed = 0;
    std::string marked;
    for (const int mark : drift.marks) {
        recording.FeedBoth(SpeakerHum(1), mic(1), mark - fed, drift.drift);
        recording.FeedBoth(SpeakerHum(-1), mic(-1), 1, drift.drift);
        fed = mark + 1;
        marked += "+between(t," + std::to_string(mark - 0.5) + "," + std::to_string(mark + 1.5) + ")";
    }
    recording.FeedBoth(SpeakerHum(1), mic(1), 1, drift.drift);
    ASSERT_EQ(recording.Stop(), L"");
    const std::filesystem::path take = LastFile();

    // No sample of either channel is below the hum away from the marks, from when the second source has begun until
    // the last second, in which the microphone may end before the system sound.
    const std::string lowest =
        RunCommand({"ffprobe", "-v", "error", "-f", "lavfi", "-i",
                    "amovie=" + take.string() + ",atrim=start=0.1:end=" + std::to_string(fed) +
                        ",asetnsamples=n=" + std::to_string(drift.fileRate / 10) + ":p=0,aselect='not(0" + marked +
                        ")',astats=metadata=1:measure_perchannel=none:measure_overall=Min_level",
                    "-show_entries", "frame_tags=lavfi.astats.Overall.Min_level", "-of", "csv=p=0"});
    EXPECT_GT(std::stod(lowest.substr(lowest.rfind('\n', lowest.size() - 2))), micLevel - 100);

    // From two minutes on the microphone keeps its place within a millisecond, so the stretch is the clocks' ratio.
    std::optional<double> settled;
    for (const int mark : drift.marks) {
        SCOPED_TRACE(testing::Message() << "at " << mark << " s");
        const Sound around = Sound::FromBytes(RunCommand({"ffmpeg", "-v", "error", "-ss", std::to_string(mark - 1),
                                                          "-t", "2", "-i", take, "-f", "s16le", "-"}),
                                              drift.fileRate, 2);
        const auto turn = [&](int channel) { return mark - 1 + TurnOf(around, channel); };
        EXPECT_NEAR(turn(0), mark, 0.2);
        EXPECT_NEAR(turn(1), turn(0), 0.005);
        if (mark >= 120) {
            settled = settled.value_or(turn(1) - turn(0));
            EXPECT_NEAR(turn(1) - turn(0), *settled, 0.001);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, SessionWithDrift,
                         testing::Values(Drift{"fast", 200e-6}, Drift{"slow", -200e-6},
                                         Drift{"slowMono32kHzMic", -200e-6, {30, 45, 60, 120, 600}, 32000, 1, 44100}),
                         [](const auto& info) { return std::string(info.param.name); });

/// How the microphone's sound is delivered behind the system sound's: seconds of sound, and the lag during them.
struct Delivery {
    const char* name;
    std::vector<std::pair<double, double>> stretches;
    int micRate = 8000;
    int micChannels = 2;
    int fileRate = 8000;
};

class SessionOnOneClock : public Session, public testing::WithParamInterface<Delivery> {};

TEST_P(SessionOnOneClock, AChangeOfLatencyMovesNeitherSource) {
    // The system sound is loud in the first channel, and the microphone quieter in both, or in the second alone.
    const Delivery& delivery = GetParam();
    const auto mic = [&](int sign) { return MicHum(sign, 3000, delivery.micRate, delivery.micChannels); };
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = delivery.fileRate;
    MemoryRecording recording(parameters);
    double seconds = 0;
    for (const auto& [length, lag] : delivery.stretches) {
        recording.FeedBoth(SpeakerHum(1), mic(1), length, 0, lag);
        seconds += length;
    }
    recording.FeedBoth(SpeakerHum(-1), mic(-1), 2, 0, delivery.stretches.back().second);
    ASSERT_EQ(recording.Stop(), L"");

    const Sound take = Decode(LastFile());
    EXPECT_NEAR(TurnOf(take, 0), seconds, 0.05);
    EXPECT_NEAR(TurnOf(take, 1), TurnOf(take, 0), 0.001);
}

std::vector<std::pair<double, double>> MetersComingAndGoing() {
    // While a meter is open on the source, the microphone's stream comes sooner; 50 ms later between meters.
    std::vector<std::pair<double, double>> stretches{{20, 0}};
    for (int meter = 0; meter < 10; ++meter) {
        stretches.insert(stretches.end(), {{3, 0.05}, {4, 0}});
    }
    return stretches;
}

INSTANTIATE_TEST_SUITE_P(Latencies, SessionOnOneClock,
                         testing::Values(Delivery{"lasting", {{20, 0}, {60, 0.3}}},
                                         Delivery{"meters", MetersComingAndGoing()},
                                         Delivery{"stall", {{20, 0}, {2, 2}, {40, 0}}},
                                         Delivery{"mono32kHzMic", {{20, 0}, {60, 0.3}}, 32000, 1, 44100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Session, SourcesThatTheServerShowsOnOneClockAreNotStretchedForMinutes) {
    // The microphone's sound comes later and later, as if its clock were slow by 300 ppm, while every sample is there:
    // its latency grows, as a meter that opens and closes again and again can make it seem to. The server's word that
    // both keep one clock holds until their rates have differed beyond doubt for minutes.
    constexpr double kSlowing = 300e-6;
    constexpr int kSeconds = 150;
    const auto mic = [&](int sign) { return MicHum(sign, 3000, 8000, 2); };
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_BOTH, kFormatWav);
    parameters.sampleRate = 8000;
    MemoryRecording recording(parameters);
    recording.SetClocks(os::SoundClock::OfCard("ALSA card 1"), os::SoundClock::OfCard("ALSA card 1"));
    recording.GrowMicLatency(kSlowing);
    recording.FeedBoth(SpeakerHum(1), mic(1), kSeconds);
    recording.FeedBoth(SpeakerHum(-1), mic(-1), 2);
    ASSERT_EQ(recording.Stop(), L"");

    const Sound take = Decode(LastFile());
    EXPECT_NEAR(TurnOf(take, 0), kSeconds, 0.05);
    EXPECT_NEAR(TurnOf(take, 1), TurnOf(take, 0), 0.0002);
}

class SessionInFormat : public Session, public testing::WithParamInterface<FormatId> {};

TEST_P(SessionInFormat, EveryOfferedRateAndQualityEncodes) {
    const CFormatInfo format = FindFormatById(GetParam());
    const Sound tone = Tone(440, 0.25);
    Arguments decodeAll{"ffmpeg", "-v", "error", "-xerror"};
    Arguments outputs;
    int files = 0;
    for (const int rate : GetEncoderSampleRates(GetEncoderNameByFormatId(format.id))) {
        for (const CQualityItem& quality : format.audioPresets.front().qualities) {
            for (const int channels : {1, 2}) {
                CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, format.id);
                parameters.fileName = std::to_wstring(files) + parameters.fileName;
                parameters.sampleRate = rate;
                parameters.quality = quality.value;
                parameters.channels = channels;
                ASSERT_EQ(Record(parameters, tone), L"") << rate << " Hz, " << quality.value << ", " << channels;
                if (format.id == kFormatAc3) {
                    decodeAll.insert(decodeAll.end(), {"-f", "ac3"}); // Too short for ffmpeg to recognise.
                }
                decodeAll.insert(decodeAll.end(), {"-i", LastFile()});
                outputs.insert(outputs.end(), {"-map", std::to_string(files++) + ":a"});
            }
        }
    }
    decodeAll.insert(decodeAll.end(), outputs.begin(), outputs.end());
    decodeAll.insert(decodeAll.end(), {"-f", "null", "-"});
    EXPECT_NO_THROW(RunCommand(decodeAll));
}

TEST_P(SessionInFormat, TheFileHoldsAsMuchSoundAsFfmpegMakesOfTheSameSamples) {
    // So the encoder's last packets, which it gives only when it is drained, are all in the file.
    const Sound tone = Tone(440, 1);
    ASSERT_EQ(Record(Parameters(OUTPUT_DEVICE_MIC, GetParam()), tone), L"");
    const Sound ours = Decode(LastFile());

    const TempDir theirs;
    WriteFile(theirs / "input.raw", tone.Bytes());
    const std::string extension = GetParam() == kFormatM4r ? "m4a" : WideToUtf8(FindFormatById(GetParam()).extension);
    const auto reference = theirs / ("reference." + extension);
    RunCommand({"ffmpeg", "-v", "error", "-f", "s16le", "-ar", std::to_string(tone.rate), "-ac",
                std::to_string(tone.channels), "-i", theirs / "input.raw", "-ar", std::to_string(ours.rate), "-ac",
                std::to_string(ours.channels), reference});
    EXPECT_GE(ours.Seconds(), Decode(reference).Seconds() - 0.001);
}

using SessionInFormatWithoutIndex = SessionInFormat;

TEST_P(SessionInFormatWithoutIndex, TheFilePlaysAlmostToItsEndWithoutBeingFinished) {
    // What another process reads now is what would be left after kill -9. The lowest quality fills buffers slowest.
    CArgOutput parameters = Parameters(OUTPUT_DEVICE_MIC, GetParam());
    parameters.quality = FindFormatById(GetParam()).audioPresets.front().qualities.front().value;
    MemoryRecording recording(parameters);
    recording.Feed(AUDIO_SOURCE_MIC, Tone(440, 4.4));
    EXPECT_TRUE(WaitUntil([&] {
        try {
            return Decode(ToPath(parameters.GetOutputPath())).Seconds() > 2.4;
        } catch (const std::exception&) {
            return false;
        }
    }));
}

constexpr FormatId kWithoutIndex[] = {kFormatMp3, kFormatWav, kFormatAu,  kFormatOgg, kFormatFlac, kFormatMp2,
                                      kFormatAac, kFormatAc3, kFormatAmr, kFormatWma, kFormatAiff};

std::string NameOf(const testing::TestParamInfo<FormatId>& test) {
    return WideToUtf8(FindFormatById(test.param).extension);
}

INSTANTIATE_TEST_SUITE_P(Formats, SessionInFormatWithoutIndex, testing::ValuesIn(kWithoutIndex), NameOf);
INSTANTIATE_TEST_SUITE_P(Formats, SessionInFormat, testing::ValuesIn(kWithoutIndex), NameOf);
INSTANTIATE_TEST_SUITE_P(Mp4Family, SessionInFormat, testing::Values(kFormatM4a, kFormatM4r), NameOf);

} // namespace
} // namespace mivo
