// Recordings from the devices of a real sound server.

#include "recording/output/output_recorder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <list>
#include <optional>
#include <span>
#include <thread>

#include "foundation/text/encoding.h"
#include "recording/support/memory_recording.h"
#include "recording/support/notifications.h"
#include "support/level_meters.h"
#include "support/process.h"
#include "support/sound_file.h"
#include "support/sound_server.h"
#include "support/tag_reader.h"
#include "support/timed_listener.h"

namespace mivo {
namespace {

using namespace test;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr double kMicHertz = 440;
constexpr double kSpeakerHertz = 1000;

/// Where the server broke the count in a channel of a plain recording of a source, as it does for every stream of the
/// source on a busy machine, once the recording has heard what its source gave until now since `listening`, but for
/// the last half second; none if it doesn't.
template <class Plain>
std::optional<std::vector<CountBreak>> ServerBreaks(const Plain& plain, int channel,
                                                    std::chrono::steady_clock::time_point listening) {
    const std::chrono::duration<double> listened = std::chrono::steady_clock::now() - listening;
    if (!WaitUntil([&] { return plain.Heard().Seconds() > listened.count() - 0.5; })) {
        return std::nullopt;
    }
    return FindBreaks(plain.Heard().Channel(channel));
}

/// Whether a break in a copy is one of the server's.
bool IsOneOf(const CountBreak& place, const std::vector<CountBreak>& server) {
    return std::ranges::any_of(server, [&](const CountBreak& other) { return place.SameAs(other); });
}

/// A recorder with a folder and a receiver of its own.
struct Take {
    Take(OutputDeviceMode mode, FormatId format) : parameters(TakeParameters(folder, mode, format)) {
        parameters.receiver = &notifications;
    }

    bool Start() {
        recorder.SetArgOutput(parameters);
        return recorder.Start();
    }

    bool RecordUntil(std::int64_t milliseconds) {
        return WaitUntil([&] { return recorder.GetRecordTime() >= milliseconds; });
    }

    /// Starts, and waits until the server has the take's streams. A start that outlasts its patience goes on by
    /// itself, and the first in a process opens the sound library, which on a busy machine may take seconds: what the
    /// sources play before then isn't the take's, which begins a moment later. Returns when the first of the streams
    /// appeared, which is about when the take's time began, however much later the other one opened; the recorded
    /// time can't tell, as the output thread may be well behind the sources.
    std::optional<std::chrono::steady_clock::time_point> Begin(const SoundServer& server) {
        const int others = server.CountCaptureStreams();
        const int own = parameters.mode == OUTPUT_DEVICE_BOTH ? 2 : 1;
        std::optional<std::chrono::steady_clock::time_point> first; // The watch's, until it has ended.
        std::chrono::steady_clock::time_point all;
        {
            // The start waits for the devices to open, so the first stream is looked for beside it; where the watch
            // missed it, it came before all were seen.
            const std::jthread watch([&](const std::stop_token& stop) {
                while (!first && !stop.stop_requested()) {
                    if (server.CountCaptureStreams() > others) {
                        first = std::chrono::steady_clock::now();
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
            });
            if (!Start() || !WaitUntil([&] { return server.CountCaptureStreams() >= others + own; })) {
                return std::nullopt;
            }
            all = std::chrono::steady_clock::now();
        }
        return first.value_or(all);
    }

    std::filesystem::path File() const { return ToPath(parameters.GetOutputPath()); }

    TempDir folder;
    Notifications notifications;
    CArgOutput parameters;
    COutputRecorder recorder;
};

class Recorder : public testing::Test {
protected:
    SoundServer server;
};

struct FormatCase {
    FormatId id;
    const char* codec;
    int tags; ///< How many of title, artist, album, genre and year the container holds.
};

class RecorderInFormat : public Recorder, public testing::WithParamInterface<FormatCase> {
protected:
    static void ExpectSound(const Take& take, double leastSeconds, double mostSeconds) {
        const CArgOutput& parameters = take.parameters;
        const Sound sound = Decode(take.File());
        const bool narrowBand = parameters.formatId == kFormatAmr;
        EXPECT_EQ(sound.rate, narrowBand ? 8000 : 44100);
        EXPECT_EQ(sound.channels, narrowBand ? 1 : parameters.channels);
        EXPECT_GT(sound.Seconds(), leastSeconds - 0.06);
        EXPECT_LT(sound.Seconds(), mostSeconds + 0.2);
        const Sound middle = sound.Slice(sound.Seconds() - 0.7, sound.Seconds() - 0.3);
        ExpectTone(middle, kMicHertz, parameters.RecordsMic(), narrowBand);
        ExpectTone(middle, kSpeakerHertz, parameters.RecordsSpeaker(), narrowBand);
    }

    /// A speech codec renders a lone steady tone at anything from 40 % to 110 % of its level, whatever the recorder
    /// did; there it is enough that the tone is clearly there, or not at all.
    static void ExpectTone(const Sound& sound, double hertz, bool recorded, bool speechCodec) {
        const double level = ToneLevel(sound, hertz);
        if (!recorded) {
            EXPECT_LT(level, 0.03) << hertz << " Hz";
        } else if (speechCodec) {
            EXPECT_THAT(level, testing::AllOf(testing::Gt(0.06), testing::Lt(0.3))) << hertz << " Hz";
        } else {
            EXPECT_NEAR(level, 0.25, 0.03) << hertz << " Hz";
        }
    }

    static void ExpectCodecAndTags(const Take& take) {
        const std::pair<const char*, const char*> tags[] = {{"title", "标题"},
                                                            {"artist", "Ärtist"},
                                                            {"album", "Album"},
                                                            {"genre", "Speech"},
                                                            {GetParam().id == kFormatWma ? "wm/year" : "date", "2024"}};
        FileFacts facts = Probe(take.File());
        EXPECT_EQ(facts.codec, GetParam().codec);
        for (const auto& [key, value] : std::span(tags).first(GetParam().tags)) {
            EXPECT_EQ(facts.tags[key], value) << key;
        }
        EXPECT_EQ(RunCommand({"ffmpeg", "-v", "error", "-xerror", "-i", take.File(), "-f", "null", "-"}), "");
    }

    /// As other programs read them: each tag once, under the name where they look for it, and ID3 in version 2.3 with
    /// the same frames whatever the container.
    static void ExpectTagsForOtherReaders(const Take& take) {
        const TagNames* names = TagNamesOf(take.File());
        if (names == nullptr) {
            EXPECT_TRUE(GetParam().tags == 0 || GetParam().id == kFormatAu) << "mutagen doesn't read AU files";
            return;
        }
        NativeTags tags = ReadWithMutagen(take.File());
        const std::pair<const char*, const char*> expected[] = {
            {names->title, "标题"},   {names->artist, "Ärtist"}, {names->album, "Album"},
            {names->genre, "Speech"}, {names->year, "2024"},
        };
        for (const auto& [name, value] : expected) {
            EXPECT_THAT(tags[name], ElementsAre(value)) << name;
            EXPECT_THAT(NamesHolding(tags, value), ElementsAre(name)) << value;
        }
        if (tags.contains("ID3")) {
            EXPECT_THAT(tags["ID3"], ElementsAre("2.3"));
            EXPECT_THAT(tags, testing::SizeIs(7)) << "ID3, the five tags and the encoder";
            EXPECT_THAT(tags, testing::Contains(testing::Key("TSSE")));
        }
    }
};

TEST_P(RecorderInFormat, RecordsEachSourceAndBothInMonoAndStereo) {
    server.Play(SoundServer::kMic, Tone(kMicHertz));
    server.Play(SoundServer::kSpeakers, Tone(kSpeakerHertz));
    const auto start = std::chrono::steady_clock::now();
    std::list<Take> takes;
    for (const OutputDeviceMode mode : {OUTPUT_DEVICE_MIC, OUTPUT_DEVICE_SPEAKER, OUTPUT_DEVICE_BOTH}) {
        for (const int channels : {1, 2}) {
            CArgOutput& parameters = takes.emplace_back(mode, GetParam().id).parameters;
            parameters.channels = channels;
            parameters.sampleRate = 44100;
            parameters.title = L"标题";
            parameters.artist = L"Ärtist";
            parameters.album = L"Album";
            parameters.genre = L"Speech";
            parameters.date = L"2024";
            // One device service opens all the takes' devices, one after the other; on a busy machine the last ones
            // would open well after their takes began, which would then start with silence.
            ASSERT_TRUE(takes.back().Begin(server));
        }
    }
    for (Take& take : takes) {
        ASSERT_TRUE(take.RecordUntil(1500));
        take.recorder.Stop();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    for (const Take& take : takes) {
        SCOPED_TRACE(testing::Message() << "mode " << take.parameters.mode << ", channels "
                                        << take.parameters.channels);
        EXPECT_THAT(take.notifications.Kinds(), ElementsAre(OUTPUT_CALL_FILE_CLOSED, OUTPUT_CALL_FINISHED));
        ExpectSound(take, 1.5, elapsed.count());
    }
    ExpectCodecAndTags(takes.back());
    ExpectTagsForOtherReaders(takes.back());
}

constexpr FormatCase kFormats[] = {
    {kFormatMp3, "mp3", 5},        {kFormatWav, "pcm_s16le", 5}, {kFormatAu, "pcm_s16be", 4}, {kFormatOgg, "vorbis", 5},
    {kFormatFlac, "flac", 5},      {kFormatMp2, "mp2", 0},       {kFormatM4a, "aac", 5},      {kFormatM4r, "aac", 5},
    {kFormatAac, "aac", 5},        {kFormatAc3, "ac3", 0},       {kFormatAmr, "amr_nb", 0},   {kFormatWma, "wmav2", 5},
    {kFormatAiff, "pcm_s16be", 5},
};

INSTANTIATE_TEST_SUITE_P(Formats, RecorderInFormat, testing::ValuesIn(kFormats),
                         [](const auto& test) { return WideToUtf8(FindFormatById(test.param.id).extension); });

TEST_F(Recorder, LosslessFilesAreBitExactAcrossSplitsAndVolumeChanges) {
    server.Play(SoundServer::kSpeakers, Ramp());
    std::list<Take> takes;
    for (const FormatId format : {kFormatWav, kFormatFlac, kFormatAiff, kFormatAu}) {
        Take& take = takes.emplace_back(OUTPUT_DEVICE_SPEAKER, format);
        take.parameters.splitOn = true;
        take.parameters.splitIntervalMs = 700;
        ASSERT_TRUE(take.Start());
    }
    for (Take& take : takes) {
        take.recorder.SetVolume(AUDIO_SOURCE_SPEAKER, 1);
        ASSERT_TRUE(take.RecordUntil(1600));
        take.recorder.Stop();
    }
    for (const Take& take : takes) {
        auto files = take.notifications.All();
        EXPECT_EQ(files.back().fileIndex, std::ssize(files) - 1);
        files.pop_back();
        Sound joined;
        for (const auto& file : files) {
            joined.Append(Decode(ToPath(file.path)));
        }
        EXPECT_GE(files.size(), 3U);
        EXPECT_GE(CheckRamp(joined).frames, 48000U);
        EXPECT_TRUE(CheckRamp(joined).IsWhole()) << take.File() << CheckRamp(joined);
    }
}

TEST_F(Recorder, TheFileTimeStartsAgainWithEachFileWhileTheRecordedTimeGoesOn) {
    server.Play(SoundServer::kSpeakers, Tone(kSpeakerHertz));
    Take take(OUTPUT_DEVICE_SPEAKER, kFormatWav);
    take.parameters.splitOn = true;
    take.parameters.splitIntervalMs = 700;
    ASSERT_TRUE(take.Start());
    ASSERT_TRUE(WaitUntil([&] { return take.recorder.GetFileRecordTime() >= 500; }));
    EXPECT_LE(take.recorder.GetFileRecordTime(), take.recorder.GetRecordTime());
    ASSERT_TRUE(WaitUntil([&] { return take.recorder.GetFileRecordTime() < 200; }));
    // A busy machine may hold the output thread back, and it then writes what waited in one go, past the first moment
    // of a file: the test may look at the second or a later one.
    const auto closed = take.notifications.Kinds();
    EXPECT_THAT(closed, AllOf(Not(IsEmpty()), Each(OUTPUT_CALL_FILE_CLOSED)));
    EXPECT_GE(take.recorder.GetRecordTime(), 700 * std::ssize(closed));
    take.recorder.Stop();
    EXPECT_EQ(take.recorder.GetFileRecordTime(), 0);
    EXPECT_EQ(take.recorder.GetRecordTime(), 0);
}

/// Where the sound turns silent or comes back, in milliseconds. The silence before the first sound doesn't count: a
/// monitor gives zeros until the player's stream has filled its buffer and plays.
std::vector<double> SilenceEdges(const Sound& sound) {
    std::vector<double> edges;
    bool silent = false;
    std::size_t frame = 0;
    while (frame < sound.Frames() && sound.samples[frame * sound.channels] == 0) {
        ++frame;
    }
    for (; frame < sound.Frames(); ++frame) {
        if (const bool now = sound.samples[frame * sound.channels] == 0; now != silent) {
            silent = now;
            edges.push_back(1000.0 * static_cast<double>(frame) / sound.rate);
        }
    }
    return edges;
}

TEST_F(Recorder, AVolumeChangeLandsWhereTheRecordedTimeStoodWhenItWasAsked) {
    constexpr int kChanges = 6;
    constexpr double kEncoderFrameMs = 1024 * 1000.0 / 48000;
    server.Play(SoundServer::kSpeakers, Ramp()); // Never silent.
    // On a busy machine the server now and then gives every stream silence for a piece of the sound.
    const Listener plain(std::string(SoundServer::kSpeakers) + ".monitor");
    const auto listening = std::chrono::steady_clock::now();
    Take take(OUTPUT_DEVICE_SPEAKER, kFormatWav);
    ASSERT_TRUE(take.Start());
    std::vector<std::int64_t> asked;
    for (int change = 0; change < kChanges; ++change) {
        ASSERT_TRUE(take.RecordUntil(take.recorder.GetRecordTime() + 300));
        // The user's moment has nothing to do with when the recorder last took in sound.
        std::this_thread::sleep_for(std::chrono::milliseconds(13 + 17 * change));
        asked.push_back(take.recorder.GetRecordTime());
        take.recorder.SetVolume(AUDIO_SOURCE_SPEAKER, change % 2 == 0 ? 0 : 1);
    }
    ASSERT_TRUE(take.RecordUntil(take.recorder.GetRecordTime() + 300));
    take.recorder.Stop();

    const Sound sound = Decode(take.File());
    std::vector<double> edges = SilenceEdges(sound);
    const auto serverBreaks = ServerBreaks(plain, 0, listening);
    ASSERT_TRUE(serverBreaks);
    for (const CountBreak& place : FindBreaks(sound.Channel(0))) {
        if (IsOneOf(place, *serverBreaks)) {
            std::erase_if(edges, [&](double edge) {
                const auto at = [&](std::ptrdiff_t frame) { return 1000.0 * static_cast<double>(frame) / sound.rate; };
                return std::abs(edge - at(place.at - place.silent)) < 0.01 || std::abs(edge - at(place.at)) < 0.01;
            });
        }
    }
    ASSERT_EQ(edges.size(), asked.size()) << testing::PrintToString(edges) << " for " << testing::PrintToString(asked);
    int onTime = 0;
    for (int change = 0; change < kChanges; ++change) {
        const double late = edges[change] - static_cast<double>(asked[change]);
        EXPECT_GE(late, -1) << "change " << change;
        onTime += late <= kEncoderFrameMs ? 1 : 0;
    }
    // A busy machine may hold up the output thread once.
    EXPECT_GE(onTime, kChanges - 1);
}

TEST_F(Recorder, APauseIsAbsentFromTheFile) {
    const Listener listener(SoundServer::kMic);
    const auto playForASecond = [&](double hertz) {
        server.Play(SoundServer::kMic, Tone(hertz));
        return WaitUntil([&] { return ToneSeconds(listener.Heard().Last(1.5), hertz) >= 1; });
    };
    Take take(OUTPUT_DEVICE_MIC, kFormatWav);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(take.Begin(server));
    ASSERT_TRUE(playForASecond(500));
    take.recorder.Pause();
    EXPECT_TRUE(take.recorder.IsState(RECORDER_RECORDING | RECORDER_PAUSED));
    ASSERT_TRUE(playForASecond(1000));
    ASSERT_TRUE(playForASecond(2000));
    take.recorder.Resume();
    ASSERT_TRUE(take.RecordUntil(take.recorder.GetRecordTime() + 500));
    take.recorder.Stop();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const Sound sound = Decode(take.File());
    EXPECT_GT(ToneSeconds(sound, 500), 0);
    EXPECT_EQ(ToneSeconds(sound, 1000), 0);
    EXPECT_GT(ToneSeconds(sound, 2000), 0);
    EXPECT_LT(sound.Seconds(), elapsed.count() - 1);
}

TEST_F(Recorder, AStartEndsTheRunningRecordingAndEachEndIsReportedOnce) {
    Take take(OUTPUT_DEVICE_MIC, kFormatMp3);
    take.parameters.outputFolder += L"new/folder";
    take.parameters.callerValue = 7;
    take.parameters.semaphore = std::make_shared<os::Semaphore>();
    take.recorder.Pause(); // Means nothing to the next recording.
    ASSERT_TRUE(take.Start());
    ASSERT_TRUE(take.RecordUntil(100));
    EXPECT_TRUE(take.recorder.IsSourceChannelsSupported(AUDIO_SOURCE_MIC));
    EXPECT_FALSE(take.recorder.IsSourceChannelsSupported(AUDIO_SOURCE_SPEAKER));
    ASSERT_TRUE(take.Start());
    take.recorder.Stop();
    take.recorder.Stop();

    EXPECT_FALSE(take.recorder.IsState(RECORDER_RECORDING));
    EXPECT_EQ(take.recorder.GetRecordTime(), 0);
    EXPECT_TRUE(WaitUntil([&] { return server.CountCaptureStreams() == 0; }));
    ASSERT_THAT(take.notifications.Kinds(), ElementsAre(8, 2, 8, 2));
    const auto all = take.notifications.All();
    EXPECT_EQ(all[0].path, take.folder.Wide(L"new/folder/take.mp3"));
    EXPECT_EQ(all[3].path, take.folder.Wide(L"new/folder/take(0).mp3"));
    EXPECT_EQ(all[3].code, 0);
    EXPECT_EQ(all[3].callerValue, 7);
    EXPECT_EQ(all[3].semaphore, take.parameters.semaphore);
}

TEST_F(Recorder, AFailureEndsTheRecordingByItself) {
    Take take(OUTPUT_DEVICE_BOTH, kFormatMp3);
    WriteFile(take.folder / "file", "");
    take.parameters.outputFolder += L"file";
    ASSERT_TRUE(take.Start());
    ASSERT_TRUE(WaitUntil([&] { return take.notifications.All().size() == 2; }));

    EXPECT_THAT(take.notifications.Kinds(), ElementsAre(OUTPUT_CALL_FILE_FAILED, OUTPUT_CALL_FINISHED));
    EXPECT_EQ(take.notifications.All().back().code, kRecordingFailed);
    EXPECT_EQ(take.notifications.All().back().message, L"创建文件失败，参数有误");
    EXPECT_FALSE(take.recorder.IsState(RECORDER_RECORDING));
    take.recorder.Stop();
    EXPECT_FALSE(take.recorder.IsState(RECORDER_STOPPING));
}

/// The microphone has a rate and channels of its own, which the file has not. Where the server drops a piece of either
/// source's sound, the copies step apart by that much until the recorder has made it up with silence.
TEST_F(Recorder, BothSourcesStayInStepWhileMetersComeAndGoAndTheProcessStandsStill) {
    const std::string mic = "usb";
    server.PlugMicrophone({mic, "USB Microphone", 32000, 1});
    server.SetDefaultMicrophone(mic);
    server.Play(mic, Tones(kMicPlace, 1, 0.2, 32000, 1));
    server.Play(SoundServer::kSpeakers, Tones(kSpeakersPlace));
    // On a busy machine the server now and then moves a source's sound for every stream of it, which no recorder can
    // undo, or makes it come later for every stream with none of it lost, which no recorder can tell from a drop:
    // plain recordings of both sources beside the take show where.
    const std::string monitor = std::string(SoundServer::kSpeakers) + ".monitor";
    const TimedListener plainSpeakers(monitor);
    const TimedListener plainMic(mic, 32000, 1);
    const auto listening = std::chrono::steady_clock::now();
    Take take(OUTPUT_DEVICE_BOTH, kFormatWav);
    take.parameters.sampleRate = 44100;
    ASSERT_TRUE(take.Begin(server));
    const std::chrono::duration<double> ahead = std::chrono::steady_clock::now() - listening;
    // From when, and until when, in seconds of the take, a meter is open on each source.
    const struct {
        std::string source;
        int from;
        int to;
    } meters[] = {{mic, 3, 7},   {monitor, 5, 9},   {mic, 11, 12}, {monitor, 12, 16},
                  {mic, 20, 24}, {monitor, 22, 23}, {mic, 27, 30}, {monitor, 29, 33}};
    std::list<std::pair<int, std::unique_ptr<Process>>> open;
    for (int second = 1; second <= 36; ++second) {
        ASSERT_TRUE(take.RecordUntil(second * 1000));
        std::erase_if(open, [&](const auto& meter) { return meter.first == second; });
        for (const auto& meter : meters) {
            if (meter.from == second) {
                open.emplace_back(meter.to, LevelMeter(meter.source, 2));
            }
        }
        if (second == 18) {
            FreezeThisProcess(std::chrono::seconds(2));
        }
    }
    take.recorder.Stop();

    const Sound sound = Decode(take.File());
    ASSERT_GT(sound.Seconds(), 35);
    const std::chrono::duration<double> listened = std::chrono::steady_clock::now() - listening;
    const auto hasListened = [&](const TimedListener& plain) {
        return plain.Heard().Seconds() > listened.count() - 0.5;
    };
    ASSERT_TRUE(WaitUntil([&] { return hasListened(plainSpeakers) && hasListened(plainMic); }));
    const Sound heardMic = plainMic.Heard();
    const Sound heardSpeakers = plainSpeakers.Heard();
    const std::vector<ToneStep> latencySteps = LatencySteps(server.GetKind(), plainSpeakers, plainMic, ahead.count());
    RecordProperty("latency_steps", testing::PrintToString(latencySteps));
    const StepJudgement judgement =
        JudgePlaces(sound, kSpeakersPlace, kMicPlace, 1,
                    ServerSteps(heardSpeakers, kSpeakersPlace, heardMic, kMicPlace, ahead.count()), latencySteps,
                    ServerDisturbances(heardSpeakers, kSpeakersPlace, heardMic, kMicPlace, ahead.count()));
    EXPECT_TRUE(judgement.Kept()) << judgement << "; the plain recordings' steps, " << ahead.count()
                                  << " s ahead: the microphone's "
                                  << testing::PrintToString(PlaceSteps(heardMic, kMicPlace)) << ", the speakers' "
                                  << testing::PrintToString(PlaceSteps(heardSpeakers, kSpeakersPlace))
                                  << "; the microphone's latency against the speakers' in the take's seconds "
                                  << testing::PrintToString(latencySteps);
}

/// Where the first sound of a channel is.
std::ptrdiff_t FindCount(const Sound& channel) {
    return std::ranges::find_if(channel.samples, [](int sample) { return sample != 0; }) - channel.samples.begin();
}

/// The microphone hears the speakers, with the channels swapped, so that a file holds each source's copy of the same
/// sound in a channel of its own: a count, again and again, in the left channel of the speakers.
std::string PlayCountToTwins(SoundServer& server) {
    const std::string twin = server.PlugSwappedTwin();
    const Sound count = Ramp(kRampTop, 48000, 1);
    Sound left{48000, 2};
    for (const std::int16_t sample : count.samples) {
        left.samples.insert(left.samples.end(), {sample, 0});
    }
    server.Play(SoundServer::kSpeakers, left);
    return twin;
}

/// How many frames later the second channel holds the count that the first holds at each of `points`, where the
/// first channel's count runs on. None where the second channel doesn't hold it within half a period of the ramp.
std::vector<std::optional<std::ptrdiff_t>> TwinLags(const Sound& sound, std::span<const std::ptrdiff_t> points) {
    const Sound first = sound.Channel(0);
    const Sound second = sound.Channel(1);
    std::vector<std::optional<std::ptrdiff_t>> lags;
    for (const std::ptrdiff_t at : points) {
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(at - kRampTop / 2, 0);
        const std::ptrdiff_t to = std::min<std::ptrdiff_t>(at + kRampTop / 2, std::ssize(second.samples));
        const auto found = std::find(second.samples.begin() + from, second.samples.begin() + to, first.samples[at]);
        lags.push_back(found == second.samples.begin() + to ? std::nullopt
                                                            : std::optional(found - second.samples.begin() - at));
    }
    return lags;
}

/// Whatever the server's pace, and however often other clients change it, neither source loses sound, and the two
/// copies of one sound stay together through a pause and from file to file.
TEST_F(Recorder, LevelMetersThatComeAndGoCostNeitherSourceAnySoundNorPutThemApart) {
    constexpr int kSeconds = 20;
    constexpr int kPauseAt = 9;
    const std::string mic = PlayCountToTwins(server);
    // On a busy machine the server now and then gives every stream of a source silence for a piece of its sound, which
    // no recorder can bring back, or makes it come later for every stream with none of it lost, which no recorder can
    // tell from a drop: plain recordings of both sources beside the take show where.
    const std::string monitor = std::string(SoundServer::kSpeakers) + ".monitor";
    const TimedListener plainSpeakers(monitor);
    const TimedListener plainMic(mic);
    const auto listening = std::chrono::steady_clock::now();
    Take take(OUTPUT_DEVICE_BOTH, kFormatWav);
    take.parameters.splitOn = true;
    take.parameters.splitIntervalMs = 6000;
    const auto start = take.Begin(server);
    ASSERT_TRUE(start);
    std::chrono::duration<double> paused{};
    LevelMeters meters(mic, monitor);
    for (int second = 1; second <= kSeconds; ++second) {
        ASSERT_TRUE(take.RecordUntil(second * 1000));
        meters.Step(second);
        if (second == kPauseAt) {
            const auto pause = std::chrono::steady_clock::now();
            take.recorder.Pause();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            take.recorder.Resume();
            paused = std::chrono::steady_clock::now() - pause;
        }
    }
    take.recorder.Stop();
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - *start - paused;
    const auto speakersBroken = ServerBreaks(plainSpeakers, 0, listening);
    const auto micBroken = ServerBreaks(plainMic, 1, listening);
    ASSERT_TRUE(speakersBroken && micBroken);
    const std::array serverBreaks{*speakersBroken, *micBroken};
    // Where the microphone's arrivals stepped against the speakers', in seconds since the take began, the pause's
    // counted.
    const std::vector<ToneStep> latencySteps = LatencySteps(server.GetKind(), plainSpeakers, plainMic,
                                                            std::chrono::duration<double>(*start - listening).count());

    auto files = take.notifications.All();
    files.pop_back();
    ASSERT_GE(files.size(), 3U);
    Sound sound;
    for (const auto& file : files) {
        sound.Append(Decode(ToPath(file.path)));
    }
    EXPECT_NEAR(sound.Seconds(), taken.count(), 0.3);
    // The count is whole in each copy but where the pause cut it and where the server broke it for all. Each source's
    // cut begins where its own capture times put the pause, so the two cuts may lie a few milliseconds apart, and a
    // source whose sound came in just as the recording was resumed may have lost a few frames more than the pause,
    // which it gets back as silence there.
    constexpr std::ptrdiff_t kAroundCut = 10 * 48000 / 1000;
    constexpr std::ptrdiff_t kTogether = 2 * 48000 / 1000;
    constexpr auto kMakeUpFrames = static_cast<std::ptrdiff_t>(InStep{}.backWithin * 48000);
    std::array<std::ptrdiff_t, 2> cuts{};
    std::vector<std::ptrdiff_t> breaks; ///< Of either copy, around which the two aren't compared.
    /// Where a break in a copy moves the microphone's against the speakers', and by how many frames later.
    struct Move {
        std::ptrdiff_t at;
        std::ptrdiff_t frames;
    };
    const auto moveOf = [](int channel, const CountBreak& place) {
        return Move{place.at, channel == 1 ? -place.Lost() : place.Lost()};
    };
    // Where the server dropped more of one source's sound than of the other's, for every stream, as the plain
    // recordings show: the copies step apart by the difference until the recorder makes it up with silence.
    std::vector<Move> serverMoves;
    // Where the recorder put in silence for a step of the server's latency: the copies stay that much apart.
    std::vector<Move> latencyMoves;
    // Where it put in silence that brought the copies back together.
    std::vector<Move> madeUp;
    // Whether the server's drops may still be being made up at a frame of the copies.
    const auto whileMakingUp = [&](std::ptrdiff_t at) {
        return std::ranges::any_of(
            serverMoves, [&](const Move& server) { return server.at < at && at < server.at + kMakeUpFrames; });
    };
    const auto sumBefore = [](const std::vector<Move>& moves, std::ptrdiff_t at) {
        std::ptrdiff_t sum = 0;
        for (const Move& move : moves) {
            sum += move.at < at ? move.frames : 0;
        }
        return sum;
    };
    // Silence with none of the count lost, for a step of the source's arrivals later against the other's that the
    // plain recordings show, within the time that a drop is made up in: of all of that step or of a part of it.
    const auto makesUpLatency = [&](int channel, const CountBreak& place) {
        const double at = static_cast<double>(place.at) / 48000;
        const double since = at + (at >= kPauseAt ? paused.count() : 0);
        const double silence = static_cast<double>(place.silent) / 48000;
        return place.Lost() == -place.silent && std::ranges::any_of(latencySteps, [&](const ToneStep& s) {
                   const double later = channel == 1 ? s.size : -s.size;
                   return later > 0 && silence < later + InStep{}.within && since > s.at - 1 &&
                          since < s.at + InStep{}.backWithin;
               });
    };
    std::vector<std::pair<int, CountBreak>> others;
    for (const int channel : {0, 1}) {
        for (const CountBreak& place : FindBreaks(sound.Channel(channel))) {
            breaks.push_back(place.at);
            if (IsOneOf(place, serverBreaks[channel])) {
                serverMoves.push_back(moveOf(channel, place));
            } else {
                others.emplace_back(channel, place);
            }
        }
    }
    // Silence with none of the count lost that brings the copies back together within the time that a drop is made
    // up in, after the server's drops put them apart; else silence for a step of latency. A drop delays a source's
    // arrivals as a step of latency does.
    std::ranges::sort(others, {}, [](const auto& other) { return other.second.at; });
    std::array<std::vector<CountBreak>, 2> ours;
    for (const auto& [channel, place] : others) {
        const Move move = moveOf(channel, place);
        const std::ptrdiff_t apart = sumBefore(serverMoves, place.at) + sumBefore(madeUp, place.at);
        if (place.Lost() == -place.silent && whileMakingUp(place.at) && std::abs(apart) > kTogether &&
            std::abs(apart + move.frames) <= kTogether) {
            madeUp.push_back(move);
        } else if (makesUpLatency(channel, place)) {
            latencyMoves.push_back(move);
        } else {
            ours[channel].push_back(place);
        }
    }
    for (const int channel : {0, 1}) {
        ASSERT_THAT(ours[channel], testing::SizeIs(1))
            << "in channel " << channel << ", where the server broke the count "
            << testing::PrintToString(serverBreaks[channel]) << "; the microphone's latency against the speakers' "
            << testing::PrintToString(latencySteps);
        cuts[channel] = ours[channel].front().at;
        EXPECT_LE(ours[channel].front().silent, kAroundCut) << "frames of silence at the pause in channel " << channel;
    }
    EXPECT_LE(std::abs(cuts[0] - cuts[1]), kAroundCut) << "frames between the cuts";
    // Everywhere else, each tenth of a second where both copies run and the first runs on for a while, the two copies
    // are as close as they were lined up at the start, but for the making up of a step of latency, and for the time
    // that a drop is made up in after the server dropped more of one than of the other. Each copy begins with the
    // sound of the moment that its stream began, which its capture times tell to a fraction of a millisecond, so
    // either may begin first.
    const Sound first = sound.Channel(0);
    const std::ptrdiff_t begin = std::max(FindCount(first), FindCount(sound.Channel(1))) + 2 * first.rate / 1000;
    std::vector<std::ptrdiff_t> points;
    for (std::ptrdiff_t at = begin; at + kRampTop < std::ssize(first.samples); at += first.rate / 10) {
        const auto runs = [&](std::ptrdiff_t from, std::ptrdiff_t frames) {
            return first.samples[from + frames] == (first.samples[from] + frames - 1) % kRampTop + 1;
        };
        const bool nearBreak =
            std::ranges::any_of(breaks, [&](std::ptrdiff_t place) { return std::abs(at - place) < kAroundCut; });
        if (!nearBreak && runs(std::max(at - 2 * first.rate / 1000, begin), 4 * first.rate / 1000)) {
            points.push_back(at);
        }
    }
    ASSERT_GT(points.size(), 150U);
    const auto lags = TwinLags(sound, points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(lags[i].has_value()) << "at " << points[i] << ", the copies cut at " << cuts[0] << " and "
                                         << cuts[1];
        const std::ptrdiff_t kept = sumBefore(latencyMoves, points[i]);
        const std::ptrdiff_t apart = kept + sumBefore(serverMoves, points[i]) + sumBefore(madeUp, points[i]);
        EXPECT_TRUE(std::abs(*lags[i] - kept) <= kTogether ||
                    (whileMakingUp(points[i]) && std::abs(*lags[i] - apart) <= kTogether))
            << *lags[i] << " frames of the microphone's copy after the speakers' at " << points[i] / 48000.0
            << " s, where the server's latency kept them " << kept << " apart, and its drops and their making up "
            << apart - kept;
    }
}

TEST_F(Recorder, TheFirstSoundOfBothSourcesLandsTogetherAndWhole) {
    const std::string twin = PlayCountToTwins(server);
    // On a busy machine the server now and then breaks a source's count for every stream of it: plain recordings of
    // both sources beside the take show where.
    const TimedListener plainSpeakers(std::string(SoundServer::kSpeakers) + ".monitor");
    const TimedListener plainMic(twin);
    const auto listening = std::chrono::steady_clock::now();
    Take take(OUTPUT_DEVICE_BOTH, kFormatWav);
    ASSERT_TRUE(take.Start());
    ASSERT_TRUE(take.RecordUntil(1500));
    take.recorder.Stop();

    const Sound sound = Decode(take.File());
    const Sound speakers = sound.Channel(0);
    const Sound mic = sound.Channel(1);
    const auto speakersBroken = ServerBreaks(plainSpeakers, 0, listening);
    const auto micBroken = ServerBreaks(plainMic, 1, listening);
    ASSERT_TRUE(speakersBroken && micBroken);
    for (const auto& [copy, broken] : {std::pair{&speakers, &*speakersBroken}, std::pair{&mic, &*micBroken}}) {
        const RampReport ramp = CheckRamp(*copy);
        EXPECT_GT(ramp.frames, 0);
        for (const CountBreak& place : FindBreaks(*copy)) {
            EXPECT_TRUE(IsOneOf(place, *broken))
                << place << " in " << ramp << ", where the server broke the count " << testing::PrintToString(*broken);
        }
    }
    // Just after the copy that began later begins, the other holds the same count. Each copy begins with the sound of
    // the moment that its stream began, as its capture times tell, so either may begin a few frames first.
    const std::ptrdiff_t at = std::max(FindCount(speakers), FindCount(mic)) + 2 * sound.rate / 1000;
    ASSERT_LT(at + kRampTop / 2, static_cast<std::ptrdiff_t>(mic.Frames()));
    const auto lag = TwinLags(sound, std::array{at}).front();
    ASSERT_TRUE(lag.has_value());
    EXPECT_LE(std::abs(*lag), 2 * 48000 / 1000) << "frames of the microphone's copy after the speakers'";
}

/// PipeWire hands the sound of one clock to all its streams at once, but drops pieces of it when its graph can't keep
/// the pace, here of a native program that asks for pieces of 64 frames: of one source more than of the other at times.
/// The source that lost more gets silence in its place, so that once the program has gone the two copies are back in
/// step, within the least step that is taken for a drop and what the microphone, a remap of the speakers' monitor,
/// repeats of what it held as the server's pace changes. A busy machine's server may drop a piece of one source later
/// too, which is made up as any drop is.
TEST(RecorderOnPipeWire, SoundThatTheServerDropsFromOneSourceBecomesSilenceOfItsLength) {
    constexpr int kSeconds = 36;
    constexpr int kNativeFrom = 5;
    constexpr int kNativeTo = 15;
    constexpr double kJudgedFrom = kNativeTo + 1;
    constexpr double kBackInStep = 22;
    SoundServer server(SoundServer::Kind::PipeWire);
    const std::string twin = PlayCountToTwins(server);
    Take take(OUTPUT_DEVICE_BOTH, kFormatWav);
    ASSERT_TRUE(take.Start());
    std::unique_ptr<Process> native;
    for (int second = 1; second <= kSeconds; ++second) {
        ASSERT_TRUE(take.RecordUntil(second * 1000));
        if (second == kNativeFrom) {
            native = std::make_unique<Process>(Arguments{"pw-record", "--latency=64", "--target=" + twin, "/dev/null"});
        } else if (second == kNativeTo) {
            native.reset();
        }
    }
    take.recorder.Stop();

    const Sound sound = Decode(take.File());
    const Sound first = sound.Channel(0);
    constexpr double kStep = 0.1;
    std::vector<std::ptrdiff_t> points;
    for (auto at = static_cast<std::ptrdiff_t>(kJudgedFrom * first.rate); at + kRampTop < std::ssize(first.samples);
         at += std::lround(kStep * first.rate)) {
        // Not within silence that the recorder put in.
        const auto sounding = std::find_if(first.samples.begin() + at, first.samples.begin() + at + first.rate / 20,
                                           [](int sample) { return sample != 0; });
        points.push_back(sounding - first.samples.begin());
    }
    ASSERT_GT(points.size(), 150U);
    const auto lags = TwinLags(sound, points);
    // How far after the speakers' copy the microphone's stands, in seconds.
    std::vector<double> offsets;
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(lags[i].has_value()) << "at " << points[i] / 48000.0 << " s";
        offsets.push_back(static_cast<double>(*lags[i]) / first.rate);
    }
    const InStep promise{.within = 0.005};
    const StepJudgement judgement = JudgeSteps(offsets, kStep, {}, {}, {}, promise);
    EXPECT_TRUE(judgement.Kept(promise)) << "the microphone's copy against the speakers', in seconds from "
                                         << kJudgedFrom << " s: " << judgement;
    // Where the copies are apart as soon as they are judged, the native program's drops are still to be made up.
    for (const Departure& departure : judgement.departures) {
        if (departure.step.at == 0) {
            EXPECT_TRUE(departure.back && *departure.back <= kBackInStep - kJudgedFrom)
                << "apart when first judged, in seconds from " << kJudgedFrom << " s: " << departure;
        }
    }
}

} // namespace
} // namespace mivo
