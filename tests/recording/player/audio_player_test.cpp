/*
 * Plays sound from a file through CqAudioPlayer into a test sound server and judges it by what
 * listeners on the devices' monitors hear. The fixture writes each sound to a raw file and starts
 * the player on a range of it. Most checks wait for a state or for sound to arrive, since the
 * player goes on after Play() returns.
 */
#include "recording/player/audio_player.h"

#include <gtest/gtest.h>

#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using test::Sound;
using test::SoundServer;
using test::WaitUntil;

class RawPlayer : public testing::Test {
protected:
    // `start` and `end` count frames of the file, and the default end of -1 plays to the end of
    // the file.
    int Play(const Sound& sound, std::int64_t start = 0, std::int64_t end = -1, const std::wstring& device = {}) {
        test::WriteFile(folder_ / "sound.pcm", sound.Bytes());
        return player_.Play(folder_.Wide(L"sound.pcm"), SMPL_FMT_S16, sound.rate, sound.channels, start, end, device,
                            device);
    }

    /// All that was heard, once the player has ended and half a second of silence has followed.
    Sound HeardToTheEnd(const test::Listener& listener) {
        EXPECT_TRUE(WaitUntil([&] { return !player_.HasState(CqAudioPlayer::kPlaying); }));
        const double ended = listener.Heard().Seconds();
        // The monitor may still be getting sound when the player reports its end, so this waits
        // for more than a second beyond that point. If 3.2 s were heard by then, it needs over 4.2
        // s, the last 0.5 s silent.
        EXPECT_TRUE(WaitUntil([&] {
            const Sound heard = listener.Heard();
            return heard.Seconds() > ended + 1 && test::Peak(heard.Last(0.5)) == 0;
        }));
        return listener.Heard();
    }

    // Members are built in this order and destroyed in reverse, so the server is up before the
    // listener and the player, and outlives both.
    SoundServer server_;
    test::Listener speakers_{"speakers.monitor"};
    test::TempDir folder_;
    CqAudioPlayer player_;
};

TEST_F(RawPlayer, PlaysARangeExactlyAcrossAPauseAndFillsUpWithSilence) {
    constexpr int kStart = 1000;
    constexpr int kFrames = 50001; // Ends in the middle of a buffer.
    std::atomic<int> lastState = 0;
    player_.SetNotify([&](std::int64_t, int state, int) { lastState = state; });
    ASSERT_EQ(Play(test::Ramp(96000), kStart, kStart + kFrames), 0);
    // The device may still be opening when the start returns.
    EXPECT_TRUE(WaitUntil([&] { return player_.GetDeviceName() == L"Speakers"; }))
        << "opened " << testing::PrintToString(player_.GetDeviceName());

    player_.Pause(true);
    EXPECT_TRUE(player_.HasState(CqAudioPlayer::kPlaying | CqAudioPlayer::kPaused));
    // Here the timeout is the success: within 700 ms the paused player must not get past frame
    // 1000 + 25000 = 26000.
    EXPECT_FALSE(
        WaitUntil([&] { return player_.GetPosition() > kStart + kFrames / 2; }, std::chrono::milliseconds(700)));
    player_.Pause(false);

    const test::RampReport ramp = test::CheckRamp(HeardToTheEnd(speakers_));
    EXPECT_EQ(ramp.frames, kFrames);
    EXPECT_EQ(ramp.breaksAt.size(), 0U);
    // Positions count from the start of the file, not of the range, so the end is 51001.
    EXPECT_EQ(player_.GetPosition(), kStart + kFrames);
    EXPECT_EQ(lastState & CqAudioPlayer::kPlaying, 0);
}

TEST_F(RawPlayer, ConvertsForTheChosenDeviceAtTheChosenVolume) {
    server_.PlugSpeakers({.id = "phone", .channels = 1});
    const test::Listener phone("phone.monitor", 48000, 1);
    player_.SetVolume(50);
    ASSERT_EQ(Play(test::Tone(440, 1, 0.5, 44100), 0, -1, L"phone"), 0);

    const Sound heard = HeardToTheEnd(phone);
    // Half the volume turns the amplitude of 0.5 into 0.25.
    EXPECT_NEAR(test::PeakToneLevel(heard, 440), 0.25, 0.01);
    EXPECT_NEAR(test::ToneSeconds(heard, 440), 1, 0.15);
    // One second is 44100 frames at the file's rate, whatever rate the device runs at.
    EXPECT_EQ(player_.GetPosition(), 44100);
    EXPECT_EQ(test::Peak(speakers_.Heard()), 0);
}

TEST_F(RawPlayer, SeeksWithinItsRange) {
    constexpr int kRate = 8000;
    ASSERT_EQ(Play(test::Tone(440, 100, 0.25, kRate, 1), 10 * kRate), 0);
    // Seeks are in seconds from the current position. From frame 80000, 60 s more gives at least
    // 560000; the leap back stops at the range's start, 80000, with the upper bound leaving room
    // for what plays meanwhile.
    player_.Seek(60);
    EXPECT_GE(player_.GetPosition(), 70 * kRate);
    player_.Seek(-1000);
    EXPECT_GE(player_.GetPosition(), 10 * kRate);
    EXPECT_LT(player_.GetPosition(), 20 * kRate);
    player_.Seek(1000);
    EXPECT_TRUE(WaitUntil([&] { return !player_.HasState(CqAudioPlayer::kPlaying); }));

    EXPECT_EQ(Play(test::Tone(1000)), 0) << "again, without a stop after the end";
    EXPECT_GT(test::PeakToneLevel(HeardToTheEnd(speakers_), 1000), 0.2);
}

TEST_F(RawPlayer, IsSilentWhenNoSoundIsReady) {
    // The range goes far beyond the file's 10000 frames, so the player runs out of sound before
    // its end and stays in the playing state until it is stopped.
    ASSERT_EQ(Play(test::Ramp(10000), 0, 1'000'000), 0);
    EXPECT_TRUE(WaitUntil([&] {
        const Sound heard = speakers_.Heard();
        return test::Peak(heard) > 0 && test::Peak(heard.Last(0.5)) == 0;
    }));
    EXPECT_EQ(test::CheckRamp(speakers_.Heard()).frames, 10000);
    EXPECT_TRUE(player_.HasState(CqAudioPlayer::kPlaying | CqAudioPlayer::kNothingLeftToRead));
    player_.Stop();
    EXPECT_FALSE(player_.HasState(CqAudioPlayer::kPlaying));
    EXPECT_TRUE(WaitUntil([&] { return server_.CountPlaybackStreams() == 0; }));

    EXPECT_EQ(Play(test::Ramp(), 0, -1, L"gone"), audio::kErrorNoStream);
}

} // namespace
} // namespace mivo
