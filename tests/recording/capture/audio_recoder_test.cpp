/*
 * Runs the capture pump against a private sound server and judges what its sink receives. The
 * fixture is that sink: the pump's thread adds each frame to a recording under a mutex, and the
 * tests poll copies of it for tones, silence or length. Tones of different pitch tell the speakers
 * from the microphone. Tests then move, suspend, freeze or replace devices, and expect silence in
 * the meantime and the right sound afterwards. A last test covers the bounded queue by itself.
 */
#include "recording/capture/audio_recoder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "platform/audio/stream.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using test::Sound;
using test::SoundServer;
using test::WaitUntil;

class CapturePump : public testing::Test, public IProcessCapture {
protected:
    // Stops the pump while the fixture is still whole, since the pump calls back into it.
    void TearDown() override { pump_.Stop(); }

    // Everything is set before the pump starts. The source is always the speaker, even for an
    // input device, which is what the sink checks for.
    void Start(CqDevKind kind, const std::wstring& name, const std::wstring& id = {}) {
        pump_.SetDeviceKind(kind);
        pump_.SetDeviceName(name);
        pump_.SetDeviceId(id);
        pump_.SetSink(this, AUDIO_SOURCE_SPEAKER);
        ASSERT_EQ(pump_.Start(), 0);
    }

    // Each frame must hold 10 ms, such as 441 frames at 44100 Hz. Up to the first captured frame,
    // every frame that stands for silence moves `silenceEnd_` on to its own end; after that,
    // neither time changes.
    int OnProcessCapture(const CqAudioFrame* frame) override {
        EXPECT_EQ(frame->source, AUDIO_SOURCE_SPEAKER);
        EXPECT_EQ(frame->frames, frame->sampleRate / 100);
        const std::lock_guard lock(mutex_);
        heard_.rate = frame->sampleRate;
        heard_.Append({frame->sampleRate, frame->channels, frame->samples});
        if (!firstSound_ && frame->captured) {
            firstSound_ = frame->captured;
        } else if (!firstSound_ && frame->standsFor) {
            silenceEnd_ = *frame->standsFor + std::chrono::milliseconds(1000 * frame->frames / frame->sampleRate);
        }
        return 0;
    }

    // Hands out a copy, so that the analysis doesn't hold the lock that the sink needs.
    Sound Heard() {
        const std::lock_guard lock(mutex_);
        return heard_;
    }

    // Counts from the length at the time of the call, so it waits for new sound and not for a
    // total.
    bool HearsMore(double seconds) {
        const double target = Heard().Seconds() + seconds;
        return WaitUntil([&] { return Heard().Seconds() >= target; });
    }

    // Looks at the last 0.2 s only, so a tone heard earlier doesn't count once it has left that
    // stretch.
    bool ComesToHear(double hertz) {
        return WaitUntil([&] { return test::ToneLevel(Heard().Last(0.2), hertz) > 0.2; });
    }

    // Waits for 0.3 s of new sound first, so that the stretch it judges comes after the call.
    bool FallsSilent() {
        return HearsMore(0.3) && WaitUntil([&] { return test::Peak(Heard().Last(0.3)) == 0; });
    }

    // Declared first and therefore destroyed last, after the pump that uses it.
    SoundServer server_;
    std::mutex mutex_;
    Sound heard_;
    std::optional<std::chrono::steady_clock::time_point> firstSound_; ///< When it was captured.
    std::optional<std::chrono::steady_clock::time_point> silenceEnd_; ///< Of the silence before it.
    CqAudioRecoder pump_;
};

TEST_F(CapturePump, AMissingDeviceGivesSilenceAtThePaceOfTheClock) {
    const auto begin = std::chrono::steady_clock::now();
    Start(DEV_KIND_INPUT, L"Headset", L"usb");
    ASSERT_TRUE(HearsMore(0.5));
    pump_.Stop();

    const Sound heard = Heard();
    EXPECT_EQ(heard.rate, 44100);
    EXPECT_EQ(test::Peak(heard), 0);
    // Silence may lag behind the clock but must not run ahead of it.
    EXPECT_LE(heard.Seconds(), std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    std::int16_t late[2] = {};
    // Sound that arrives after the stop is refused, and the stream is told to end.
    EXPECT_EQ(pump_.OnCapture(late, 1, SMPL_FMT_S16, 2, 44100, 0), kStreamAbort);
    EXPECT_EQ(pump_.Pause(true), -1);
}

/// A device that opens while a StartTogether lives waits before its sound begins. The wait is silence, up to where the
/// sound begins, so that the take keeps its time and the silence says truly when the source's sound began.
TEST_F(CapturePump, AStartThatWaitsForOtherDevicesIsSilenceUpToItsFirstSound) {
    server_.Play(SoundServer::kSpeakers, test::Tone(440));
    {
        const audio::StartTogether together;
        Start(DEV_KIND_LOOPBACK, kDefaultLoopbackKey);
        // The device must be open while the start is still held back; otherwise the sleep wouldn't
        // test the wait.
        ASSERT_TRUE(WaitUntil([&] { return pump_.HasDevice(); }));
        std::this_thread::sleep_for(300ms); // As another device opens, on a slow machine.
    }
    ASSERT_TRUE(ComesToHear(440));

    // The pump is still running, so the times are read under the sink's lock.
    const std::lock_guard lock(mutex_);
    ASSERT_TRUE(firstSound_ && silenceEnd_);
    EXPECT_LE(*silenceEnd_, *firstSound_);
    // Silence comes in whole frames of 10 ms. If the sound begins 304 ms after the silence did, 30
    // frames fill 300 ms and the other 4 ms are left out.
    EXPECT_GT(*silenceEnd_ + 10ms, *firstSound_) << "less than a frame of silence is left out";
}

TEST_F(CapturePump, AStreamThatTheServerMovesComesBackWithoutForeignSound) {
    server_.Play(SoundServer::kSpeakers, test::Tone(440));
    server_.Play(SoundServer::kMic, test::Tone(3000));
    Start(DEV_KIND_LOOPBACK, kDefaultLoopbackKey);
    ASSERT_TRUE(ComesToHear(440));

    const std::string streams = test::Pactl({"list", "short", "source-outputs"});
    // Skips the first line. The number that opens the second is the stream's index, and stoi stops
    // at the tab after it.
    const int ours = std::stoi(streams.substr(streams.find('\n') + 1)); // The first is the microphone's own.
    test::Pactl({"move-source-output", std::to_string(ours), SoundServer::kMic});
    // Gives the microphone's tone a full second in which it could leak in.
    ASSERT_TRUE(HearsMore(1));
    EXPECT_TRUE(ComesToHear(440));
    // Searches the whole recording, as a short piece of foreign sound would be gone from its end
    // by now.
    EXPECT_LT(test::PeakToneLevel(Heard(), 3000), 0.005);
}

TEST_F(CapturePump, ASuspendedOrPausedDeviceGivesSilenceUntilItGoesOn) {
    server_.Play(SoundServer::kSpeakers, test::Tone(440));
    Start(DEV_KIND_LOOPBACK, kDefaultLoopbackKey);
    ASSERT_TRUE(ComesToHear(440));

    test::Pactl({"suspend-sink", SoundServer::kSpeakers, "1"});
    EXPECT_TRUE(FallsSilent());
    test::Pactl({"suspend-sink", SoundServer::kSpeakers, "0"});
    EXPECT_TRUE(ComesToHear(440));

    EXPECT_EQ(pump_.Pause(true), 0);
    EXPECT_TRUE(FallsSilent());
    EXPECT_EQ(pump_.Pause(false), 0);
    EXPECT_TRUE(ComesToHear(440));
}

TEST_F(CapturePump, RestartTakesTheNewlyWantedDevice) {
    server_.Play(SoundServer::kMic, test::Tone(3000));
    Start(DEV_KIND_LOOPBACK, kDefaultLoopbackKey);
    // The pump is already capturing the speakers; the new wish is put into effect by Restart.
    pump_.SetDeviceKind(DEV_KIND_INPUT);
    pump_.SetDeviceName(kDefaultCaptureKey);

    EXPECT_EQ(pump_.Restart(), 0);
    EXPECT_TRUE(ComesToHear(3000));
    // The old stream must be closed and not merely left unheard.
    EXPECT_EQ(server_.CountCaptureStreams(), 1);
}

TEST_F(CapturePump, AnOpenThatTheServerSleptThroughIsTriedAgain) {
    server_.Play(SoundServer::kSpeakers, test::Tone(440));
    server_.SetFrozen(true);
    // Start succeeds even though the server doesn't answer. Only HasDevice tells that nothing is
    // open yet.
    Start(DEV_KIND_LOOPBACK, kDefaultLoopbackKey);
    EXPECT_FALSE(pump_.HasDevice());
    server_.SetFrozen(false);
    EXPECT_TRUE(ComesToHear(440));
}

TEST_F(CapturePump, StopDoesNotWaitForAServerThatHangs) {
    Start(DEV_KIND_LOOPBACK, kDefaultLoopbackKey);
    ASSERT_TRUE(HearsMore(0.1));
    server_.SetFrozen(true);

    const auto begin = std::chrono::steady_clock::now();
    pump_.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 20s) << "the server's library gives up after 30 s";
    // Once it runs again, the server must also lose the stream that was given up.
    server_.SetFrozen(false);
    EXPECT_TRUE(WaitUntil([&] { return server_.CountCaptureStreams() == 0; }));
}

TEST_F(CapturePump, ItsThreadIsNamedForWhatItCaptures) {
    // Reads the name of each thread of this process, without the newline that ends it. A multiset
    // keeps duplicates, so a second thread of the same name would be noticed.
    const auto threadNames = [] {
        std::multiset<std::string> names;
        for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
            const std::string name = test::ReadFile(thread.path() / "comm");
            names.insert(name.substr(0, name.find('\n')));
        }
        return names;
    };
    // The sink takes both as system sound: the name comes from the device.
    const std::pair<CqDevKind, std::wstring> cases[] = {{DEV_KIND_INPUT, kDefaultCaptureKey},
                                                        {DEV_KIND_LOOPBACK, kDefaultLoopbackKey}};
    for (const auto& [kind, key] : cases) {
        Start(kind, key);
        // Sound has arrived, so the capture thread is running by the time the names are read.
        ASSERT_TRUE(HearsMore(0.1));
        const std::multiset<std::string> names = threadNames();
        EXPECT_EQ(names.count("capture mic"), kind == DEV_KIND_INPUT ? 1U : 0U);
        EXPECT_EQ(names.count("capture system"), kind == DEV_KIND_LOOPBACK ? 1U : 0U);
        // The next round expects this round's name to be gone.
        pump_.Stop();
    }
}

TEST(BoundedQueue, KeepsOrderAndDropsTheWholeBacklogWhenFull) {
    CBoundedQueue<int> queue;
    queue.SetCapacity(3);
    for (const int value : {1, 2, 3}) {
        queue.Push(value);
    }
    EXPECT_THAT(queue.TakeAll(), testing::ElementsAre(1, 2, 3));
    // 4, 5 and 6 fill the queue. 7 finds it full, so those three are dropped and 7 alone is kept.
    for (const int value : {4, 5, 6, 7}) {
        queue.Push(value);
    }
    EXPECT_THAT(queue.TakeAll(), testing::ElementsAre(7));
    EXPECT_THAT(queue.TakeAll(), testing::IsEmpty());
}

} // namespace
} // namespace mivo
