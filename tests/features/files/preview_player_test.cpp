/*
 * Plays encoded files through a player on a test sound server and judges the result by what a
 * listener on the speakers' monitor hears. The player reports the end of a file by a window
 * message, which arrives only when the test dispatches messages.
 */
#include "features/files/preview_player.h"

#include <gtest/gtest.h>

#include "platform/messages/messages.h"
#include "support/sound_file.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using test::WaitUntil;

class PreviewPlayer : public testing::Test {
protected:
    bool Plays(const test::Sound& sound, const std::string& name) {
        test::Encode(sound, folder_ / name);
        return player_.Open(folder_.Wide(std::wstring(name.begin(), name.end()))) && player_.Start();
    }

    /// Without pumping messages, so the owner's thread is busy all the while.
    test::Sound HeardUntilSilence() {
        // The peak over everything heard must be above zero first, or the silence before playback
        // starts would pass for the end.
        EXPECT_TRUE(WaitUntil([&] {
            const test::Sound heard = speakers_.Heard();
            return test::Peak(heard) > 0 && test::Peak(heard.Last(1)) == 0;
        }));
        return speakers_.Heard();
    }

    test::SoundServer server_;
    test::Listener speakers_{"speakers.monitor"};
    test::TempDir folder_;
    int ends_ = 0;
    MessageWindow owner_{[this](const Message& message) { return ends_ += message.id == WM_USER + 7 ? 1 : 0; }};
    // Declared last, so it is destroyed first, while the owner window and the server still exist.
    CPreviewPlayer player_{owner_.Handle()};
};

TEST_F(PreviewPlayer, PlaysEverySampleThenSilenceAndTellsABusyOwnerOnce) {
    ASSERT_TRUE(Plays(test::Ramp(20001), "take.flac"));
    const test::RampReport ramp = test::CheckRamp(HeardUntilSilence());
    EXPECT_EQ(ramp.frames, 20001);
    EXPECT_EQ(ramp.breaksAt.size(), 0U);

    player_.Stop();
    // The end message has waited in the queue until now, so this also shows that Stop adds no
    // second one.
    DispatchMessages();
    EXPECT_EQ(ends_, 1);
}

TEST_F(PreviewPlayer, FitsTheDeviceAndStopsInTheMiddleOfALongFile) {
    test::Sound sound{8000, 4};
    const test::Sound second = test::Tone(440, 1, 0.25, sound.rate, sound.channels);
    while (sound.Seconds() < 150) { // More than the player holds at once.
        sound.Append(second);
    }
    ASSERT_TRUE(Plays(sound, "take.wav"));
    // The tone has an amplitude of 0.25, so 0.2 over the last half second means that it is playing
    // now.
    EXPECT_TRUE(WaitUntil([&] { return test::ToneLevel(speakers_.Heard().Last(0.5), 440) > 0.2; }));

    player_.Stop();
    DispatchMessages();
    // A stop before the end of the file is not reported as an end.
    EXPECT_EQ(ends_, 0);
    EXPECT_TRUE(WaitUntil([&] { return server_.CountPlaybackStreams() == 0; }));
}

TEST_F(PreviewPlayer, RefusesWhatItCannotPlay) {
    test::WriteFile(folder_ / "notes.mp3", "no sound");
    for (const std::wstring& path : {std::wstring(), folder_.Wide(L"absent.mp3"), folder_.Wide(L"notes.mp3")}) {
        EXPECT_FALSE(player_.Open(path));
        EXPECT_FALSE(player_.Start());
    }
    server_.Kill();
    EXPECT_FALSE(Plays(test::Ramp(), "take.wav"));
}

} // namespace
} // namespace mivo
