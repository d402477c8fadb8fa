/*
 * Plays tones of known loudness and reads the waveforms off the screen by colour, at two display
 * scales. Reaches looks at one column of pixels near the right edge, where the newest sound is
 * drawn, so a small age tests a level that has just changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/program/program_rig.h"

namespace mivo::test {
namespace {

struct Meter {
    const char* control;
    std::uint32_t colour;
};

constexpr Meter kSpeakerMeter{"wave_speaker", 0xFF9623};
constexpr Meter kMicMeter{"wave_mic", 0x22F2B4};

struct Waveforms : testing::TestWithParam<int>, ProgramRig {
    Waveforms() : ProgramRig({.screen = {.scalePercent = GetParam()}}) {}

    Rect Area(const Meter& meter) { return Ui().Control(kMainWindow, meter.control).rect; }

    /// Whether the wave comes to fill that share of the height, so many pixels from the right edge.
    bool Reaches(const Meter& meter, double level, int age) {
        const Rect area = Area(meter);
        return WaitUntil([&] {
            const auto column = Desktop().Pixels({area.x + area.width - age, area.y, 1, area.height});
            // The wave's own colour is counted, within three pixels: at a height of 100 a level of
            // 0.75 needs 72 to 78.
            return std::abs(std::ranges::count(column, meter.colour) - level * area.height) <= 3;
        });
    }
};

TEST_P(Waveforms, EachScrollsWithItsOwnSourceAndRestsInAPause) {
    WriteSettings("config-output.ini", "OUTPUT", {{"output_device", "2"}});
    Audio().Play(SoundServer::kSpeakers, Tone(440, 1, 0.75));
    Audio().Play(SoundServer::kMic, Tone(1000, 1, 0.25));
    Start();
    StartRecording();
    EXPECT_TRUE(Reaches(kSpeakerMeter, 0.75, 20));
    EXPECT_TRUE(Reaches(kMicMeter, 0.25, 20));

    Ui().Click(kMainWindow, "btn_start");
    WaitForState(State::Paused);
    // The wave may still move just after the click, so two pictures half a second apart are
    // compared until they match.
    EXPECT_TRUE(WaitUntil([&] {
        const auto before = Desktop().Pixels(Area(kMicMeter));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return Desktop().Pixels(Area(kMicMeter)) == before;
    }));

    Audio().Play(SoundServer::kMic, Tone(1000, 1, 0.5));
    Ui().Click(kMainWindow, "btn_start");
    EXPECT_TRUE(Reaches(kMicMeter, 0.5, 5));

    const WindowId window = Ui().Window(kMainWindow).id;
    Ui().Click(kMainWindow, "btn_min");
    ASSERT_TRUE(WaitUntil([&] { return !Desktop().WindowRect(window); }));
    // Played while the window is hidden, so the new level has to show once ctrl+F1 brings it back.
    Audio().Play(SoundServer::kSpeakers, Tone(440, 1, 0.4));
    Desktop().Key("ctrl+F1");
    EXPECT_TRUE(Reaches(kSpeakerMeter, 0.4, 5));
}

INSTANTIATE_TEST_SUITE_P(Scale, Waveforms, testing::Values(100, 200), testing::PrintToStringParamName());

} // namespace
} // namespace mivo::test
