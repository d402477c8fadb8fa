// Whole recordings while devices, the sound server and the process itself misbehave.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <source_location>
#include <string>
#include <thread>

#include "recording/devices/audio_dev_srv.h"
#include "recording/output/output_recorder.h"
#include "support/process.h"
#include "support/sound_file.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::PeakToneLevel;
using test::Sound;
using test::SoundServer;
using test::Tone;
using test::ToneLevel;
using test::WaitUntil;

constexpr double kFirstTone = 440;
constexpr double kSecondTone = 1000;
constexpr double kVoiceTone = 5000;
/// Tones are played at 0.25, and measure less while the mixer stretches a source to keep it in step.
constexpr double kPresent = 0.15;
/// Above the click of a tone that begins or ends, and below a millisecond of a tone.
constexpr double kAbsent = 0.002;
/// Far more than a stop takes, and far less than the time after which the server's library gives up.
constexpr auto kPromptStop = 3s;

class DeviceTrouble : public testing::Test, public IOutputCall {
protected:
    DeviceTrouble() {
        parameters_.formatId = kFormatWav;
        parameters_.outputFolder = folder_.Wide();
        parameters_.fileName = L"take.wav";
        parameters_.sampleRate = 48000;
        parameters_.receiver = this;
    }

    int OnOutputCall(const COutputCallInfo* info) override {
        EXPECT_NE(info->kind, OUTPUT_CALL_FILE_FAILED);
        EXPECT_EQ(info->message, L"");
        return 0;
    }

    void Start(OutputDeviceMode mode) {
        parameters_.mode = mode;
        recorder_.SetArgOutput(parameters_);
        beforeStart_ = Clock::now();
        takeBegan_ = Clock::time_point::max();
        ASSERT_TRUE(recorder_.Start());
        RecordMore();
    }

    /// Waits until the recording has caught up with the clock and gone on for a while, which it can't if it lost time.
    /// The clock counts from where the take began: when its devices opened, which on a busy machine may be well before
    /// or after Start() returns, as it waits for them only so long. It goes on for `time` from the call or that
    /// beginning.
    void RecordMore(std::chrono::milliseconds time = 700ms,
                    const std::source_location caller = std::source_location::current()) {
        constexpr auto kOnItsWay = 400ms;
        const Clock::time_point called = Clock::now();
        Clock::duration behind{};
        const bool caughtUp = WaitUntil([&] {
            const std::chrono::milliseconds recorded(recorder_.GetRecordTime());
            const Clock::time_point now = Clock::now();
            if (recorded == 0ms) {
                return false;
            }
            // Sound reaches the recorder late, never early, so each reading puts the beginning no earlier than it was,
            // and the earliest comes nearest. One after a loss puts it later, and doesn't count.
            takeBegan_ = std::min(takeBegan_, now - recorded);
            behind = now - takeBegan_ - recorded;
            return takeBegan_ + recorded >= std::max(called, takeBegan_) + time && behind <= kOnItsWay;
        });
        const bool heard = takeBegan_ != Clock::time_point::max();
        EXPECT_TRUE(heard) << "nothing was recorded, waiting from line " << caller.line();
        EXPECT_TRUE(caughtUp || !heard) << "the timeline fell behind by "
                                        << std::chrono::duration_cast<std::chrono::milliseconds>(behind).count()
                                        << " ms, waiting from line " << caller.line();
    }

    /// The last fifth of a second that has reached the file.
    Sound Latest() {
        constexpr std::size_t kBytes = 48000 / 5 * 4;
        const std::string file = test::ReadFile(folder_ / "take.wav");
        return file.size() < 2 * kBytes ? Sound{} : Sound::FromBytes(file.substr(file.size() - kBytes), 48000, 2);
    }

    bool ComesToHear(double tone) {
        return WaitUntil([&] { return ToneLevel(Latest(), tone) > kPresent; });
    }

    Sound Finish() {
        const auto recorded = recorder_.GetRecordTime();
        const std::chrono::duration<double> elapsed = Clock::now() - beforeStart_;
        const Clock::time_point stopping = Clock::now();
        recorder_.Stop();
        // It only finishes what is queued and lets go of the devices, whatever state the server is in.
        EXPECT_LT(Clock::now() - stopping, kPromptStop) << "the stop hung";
        const Sound take = test::Decode(folder_ / "take.wav");
        EXPECT_GE(take.Seconds(), recorded / 1000.0 - 0.1);
        EXPECT_LE(take.Seconds(), elapsed.count() + 0.3) << "time was added";
        return take;
    }

    /// Makes the default microphone one that hears what a writer puts into its pipe, on time. While the writer stands
    /// still the server gets nothing for it, and nothing comes later: as from a server that stalls and drops the sound
    /// meanwhile.
    test::Process PlugPipeMicrophone(const Sound& sound) {
        constexpr char kPacedWriter[] = R"(
import sys, time
sound = open(sys.argv[1], 'rb').read()
step = 48000 * 4 // 100
at, due = 0, time.monotonic()
with open(sys.argv[2], 'wb', buffering=0) as pipe:
    while True:
        pipe.write(sound[at:at + step])
        at = (at + step) % len(sound)
        due += 0.01
        wait = due - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        elif wait < -0.05:
            due = time.monotonic()
)";
        test::WriteFile(pipeFolder_ / "sound.raw", sound.Bytes());
        test::Pactl({"load-module", "module-pipe-source", "source_name=pipe", "file=" + (pipeFolder_ / "mic").string(),
                     "format=s16le", "rate=48000", "channels=2"});
        server_.SetDefaultMicrophone("pipe");
        return test::Process(
            {"python3", "-c", kPacedWriter, (pipeFolder_ / "sound.raw").string(), (pipeFolder_ / "mic").string()});
    }

    SoundServer server_;
    test::TempDir folder_;
    test::TempDir pipeFolder_;
    CArgOutput parameters_;
    Clock::time_point beforeStart_;
    Clock::time_point takeBegan_; ///< As the record time has told so far.
    COutputRecorder recorder_;
};

TEST_F(DeviceTrouble, OtherDevicesComingAndGoingCostNoSample) {
    server_.Play(SoundServer::kSpeakers, test::Ramp());
    Start(OUTPUT_DEVICE_SPEAKER);
    server_.PlugMicrophone({"usb"});
    server_.SetDefaultMicrophone("usb");
    RecordMore();
    server_.Unplug("usb");
    RecordMore();

    const test::RampReport ramp = test::CheckRamp(Finish());
    EXPECT_TRUE(ramp.IsWhole()) << ramp;
}

TEST_F(DeviceTrouble, BothSourcesFollowNewDefaultsOfOtherFormats) {
    server_.PlugSpeakers({.id = "hdmi", .rate = 44100});
    server_.PlugMicrophone({.id = "usb", .rate = 16000, .channels = 1});
    server_.Play(SoundServer::kSpeakers, Tone(kFirstTone));
    server_.Play("usb", Tone(kVoiceTone, 1, 0.25, 16000, 1));
    Start(OUTPUT_DEVICE_BOTH);
    ASSERT_TRUE(ComesToHear(kFirstTone));
    EXPECT_LT(ToneLevel(Latest(), kVoiceTone), kAbsent);

    server_.SetDefaultSpeakers("hdmi");
    server_.SetDefaultMicrophone("usb");
    server_.Play("hdmi", Tone(kSecondTone, 1, 0.25, 44100));
    EXPECT_TRUE(ComesToHear(kSecondTone));
    EXPECT_TRUE(ComesToHear(kVoiceTone));
    // The new default played the first tone too, until the rig brought it back, so the new device's first sound may
    // hold it: the end is judged well after that.
    RecordMore();
    EXPECT_LT(ToneLevel(Finish().Last(0.3), kFirstTone), kAbsent);
}

TEST_F(DeviceTrouble, SystemSoundNeverGetsTheMicrophoneWhenItsDeviceGoesAndReturns) {
    server_.PlugSpeakers({"hdmi", "Television"});
    server_.Play("hdmi", Tone(kFirstTone));
    server_.Play(SoundServer::kMic, Tone(kVoiceTone));
    parameters_.speakerDevice = L"Television (loopback)";
    parameters_.speakerDeviceId = L"hdmi";
    Start(OUTPUT_DEVICE_SPEAKER);
    ASSERT_TRUE(ComesToHear(kFirstTone));
    {
        // With the device service held up, only the stream itself can keep the microphone out.
        os::Semaphore busy;
        os::Semaphore goOn;
        CqAudioDevSrv::Instance().SetDevicesChangedCallback([&, first = true]() mutable {
            if (std::exchange(first, false)) {
                busy.Release();
                goOn.Wait();
            }
        });
        server_.PlugSpeakers({"spare"});
        busy.Wait();
        server_.Unplug("hdmi");
        RecordMore();
        goOn.Release();
        CqAudioDevSrv::Instance().SetDevicesChangedCallback({});
    }
    EXPECT_TRUE(WaitUntil([&] { return server_.CountCaptureStreams() == 0; }));
    server_.PlugSpeakers({"hdmi", "Television"});
    server_.Play("hdmi", Tone(kSecondTone));
    EXPECT_TRUE(ComesToHear(kSecondTone));
    RecordMore(0ms);
    EXPECT_LT(PeakToneLevel(Finish(), kVoiceTone), kAbsent);
}

TEST_F(DeviceTrouble, SystemSoundNeverGetsAMicrophoneThatReplacesItsMonitorAsTheDefaultSource) {
    server_.Play(SoundServer::kSpeakers, Tone(kFirstTone));
    server_.Play(SoundServer::kMic, Tone(kVoiceTone));
    server_.SetDefaultMicrophone("speakers.monitor");
    Start(OUTPUT_DEVICE_SPEAKER);
    server_.SetDefaultMicrophone(SoundServer::kMic);
    server_.Play(SoundServer::kSpeakers, Tone(kSecondTone));
    EXPECT_TRUE(ComesToHear(kSecondTone));
    RecordMore(0ms);
    EXPECT_LT(PeakToneLevel(Finish(), kVoiceTone), kAbsent);
}

TEST_F(DeviceTrouble, ASourceThatFallsSilentDoesNotHoldUpTheOther) {
    server_.Play(SoundServer::kSpeakers, Tone(kFirstTone));
    server_.Play(SoundServer::kMic, Tone(kVoiceTone));
    Start(OUTPUT_DEVICE_BOTH);
    ASSERT_TRUE(ComesToHear(kVoiceTone));

    test::Pactl({"suspend-source", SoundServer::kMic, "1"});
    EXPECT_TRUE(WaitUntil([&] {
        const Sound latest = Latest();
        return ToneLevel(latest, kVoiceTone) < kAbsent && ToneLevel(latest, kFirstTone) > kPresent;
    }));
    RecordMore();
    test::Pactl({"suspend-source", SoundServer::kMic, "0"});
    EXPECT_TRUE(ComesToHear(kVoiceTone));
    RecordMore(0ms);
    EXPECT_GT(ToneLevel(Finish().Last(0.3), kFirstTone), kPresent);
}

TEST_F(DeviceTrouble, TheRecordingOutlivesTheServer) {
    server_.Play(SoundServer::kSpeakers, Tone(kFirstTone));
    Start(OUTPUT_DEVICE_BOTH);
    ASSERT_TRUE(ComesToHear(kFirstTone));
    server_.Kill();
    RecordMore(1s);
    server_.Restart();
    server_.Play(SoundServer::kSpeakers, Tone(kSecondTone));
    server_.Play(SoundServer::kMic, Tone(kVoiceTone));
    EXPECT_TRUE(ComesToHear(kSecondTone));
    EXPECT_TRUE(ComesToHear(kVoiceTone));
    server_.Kill();
    EXPECT_TRUE(WaitUntil([&] { return test::Peak(Latest()) == 0; }));
    RecordMore(0ms);

    const Sound take = Finish();
    for (const double tone : {kFirstTone, kSecondTone, kVoiceTone}) {
        EXPECT_GT(PeakToneLevel(take, tone), kPresent) << tone;
    }
}

TEST_F(DeviceTrouble, WithoutAnyServerSilenceIsRecorded) {
    server_.Kill();
    Start(OUTPUT_DEVICE_BOTH);
    EXPECT_EQ(test::Peak(Finish()), 0);
}

TEST_F(DeviceTrouble, SoundThatNeverComesIsSilenceForItsTime) {
    constexpr auto kStall = 2s;
    test::Process writer = PlugPipeMicrophone(Tone(kVoiceTone));
    Start(OUTPUT_DEVICE_MIC);
    ASSERT_TRUE(ComesToHear(kVoiceTone));

    writer.Signal(SIGSTOP);
    std::this_thread::sleep_for(kStall);
    writer.Signal(SIGCONT);
    RecordMore();
    // Only the stall counts: however long the source takes to deliver its first sound, that is before the tone.
    const double silence = test::ToneGapSeconds(Finish(), kVoiceTone);
    EXPECT_NEAR(silence, std::chrono::duration<double>(kStall).count(), 0.3);
}

/// Longer than the mixer waits for a source, so that the speakers go on alone meanwhile.
TEST_F(DeviceTrouble, AMicrophoneThatStallsForSecondsComesBackInItsPlace) {
    constexpr auto kStall = 6s;
    server_.Play(SoundServer::kSpeakers, Tone(kFirstTone));
    test::Process writer = PlugPipeMicrophone(Tone(kVoiceTone));
    Start(OUTPUT_DEVICE_BOTH);
    ASSERT_TRUE(ComesToHear(kVoiceTone));

    writer.Signal(SIGSTOP);
    std::this_thread::sleep_for(kStall);
    writer.Signal(SIGCONT);
    EXPECT_TRUE(ComesToHear(kVoiceTone)) << [&] {
        const std::optional<int> ended = writer.Wait({});
        return ended ? "the microphone's writer ended with " + std::to_string(*ended) + ": " + writer.Errors() : "";
    }();
    RecordMore();
    const Sound take = Finish();
    EXPECT_NEAR(test::ToneGapSeconds(take, kVoiceTone), std::chrono::duration<double>(kStall).count(), 0.3);
    EXPECT_EQ(test::ToneGapSeconds(take, kFirstTone), 0);
    EXPECT_GT(ToneLevel(take.Last(0.3), kFirstTone), kPresent);
}

class Freeze : public DeviceTrouble, public testing::WithParamInterface<OutputDeviceMode> {};

TEST_P(Freeze, LosesAndInsertsNothing) {
    const bool mic = GetParam() == OUTPUT_DEVICE_MIC;
    server_.Play(mic ? SoundServer::kMic : SoundServer::kSpeakers, test::Ramp());
    // On a busy machine the server now and then gives every stream of a source silence for a piece of its sound, which
    // no recorder can bring back: a plain recording beside the take shows where.
    const test::Listener plain(mic ? std::string(SoundServer::kMic) : std::string(SoundServer::kSpeakers) + ".monitor");
    const auto listening = Clock::now();
    Start(GetParam());
    test::FreezeThisProcess(2s);
    RecordMore();

    const Sound take = Finish();
    const std::chrono::duration<double> listened = Clock::now() - listening;
    ASSERT_TRUE(WaitUntil([&] { return plain.Heard().Seconds() > listened.count() - 0.5; }));
    const std::vector<test::CountBreak> serverBreaks = test::FindBreaks(plain.Heard().Channel(0));
    for (const test::CountBreak& place : test::FindBreaks(take.Channel(0))) {
        EXPECT_TRUE(std::ranges::any_of(serverBreaks, [&](const auto& other) { return place.SameAs(other); }))
            << place << ", where the server broke the count " << testing::PrintToString(serverBreaks);
    }
    const test::RampReport ramp = test::CheckRamp(take);
    EXPECT_TRUE(ramp.IsWhole() || !serverBreaks.empty()) << ramp;
    EXPECT_GT(ramp.frames, 3 * 48000);
}

INSTANTIATE_TEST_SUITE_P(DeviceTrouble, Freeze, testing::Values(OUTPUT_DEVICE_MIC, OUTPUT_DEVICE_BOTH));

} // namespace
} // namespace mivo
