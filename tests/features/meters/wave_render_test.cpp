/*
 * Feeds short audio buffers to a renderer that draws a scrolling waveform on its own threads, then
 * reads the picture back pixel by pixel. Each column sums up five buffers by their lowest and
 * highest sample, and new columns enter at the right edge. Since drawing is asynchronous, the
 * tests poll until a column has the expected extent.
 */
#include "features/meters/wave_render.h"

#include <gtest/gtest.h>

#include "support/wait.h"

namespace mivo::test {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 40;
constexpr int kFramesPerBuffer = 2;

struct WaveRender : testing::Test {
    void Start(int width, int channels) {
        // Threads are stopped around Resize, as a test may call Start again on a renderer that is
        // already running.
        render.StopThreads();
        render.Resize(width, kHeight, channels, channels > 0 ? kFramesPerBuffer : 0);
        render.StartThreads();
    }

    /// In one burst. The second channel is always at full scale.
    void PushColumns(int count, std::int16_t lowest, std::int16_t highest) {
        for (int frame = 0; frame < count * 5; ++frame) {
            // Samples are interleaved, so the first channel holds lowest and highest. If the
            // second channel were drawn too, every column would be full.
            render.PushFrame({{lowest, INT16_MIN, highest, INT16_MAX}, kFramesPerBuffer, 2, 48000, 0});
        }
    }

    /// The first and the last row that the wave fills in that column.
    std::pair<int, int> Extent(int x) const {
        const QImage picture = render.GetImage();
        std::pair extent(-1, -1);
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixel(x, y) == 0xFFFF9623) {
                extent = {extent.first < 0 ? y : extent.first, y};
            }
        }
        return extent;
    }

    [[nodiscard]] bool Shows(int x, std::pair<int, int> extent) const {
        return WaitUntil([&] { return Extent(x) == extent; });
    }

    // With a height of 40 silence fills the single row 19.
    static constexpr std::pair kFlatLine{kHeight / 2 - 1, kHeight / 2 - 1};
    static constexpr std::pair kFullHeight{0, kHeight - 1};

    // Atomic, because the renderer's threads may call back while the test reads the count.
    std::atomic<int> pictures = 0;
    CWaveRender render{[this] { ++pictures; }};
};

TEST_F(WaveRender, ScrollsTheFirstChannelInFromTheRight) {
    Start(kWidth, 2);
    EXPECT_EQ(Extent(kWidth - 1), kFlatLine);
    PushColumns(4, INT16_MIN, INT16_MAX);
    ASSERT_TRUE(Shows(kWidth - 3, kFullHeight)); // The last batch waits for one more frame.
    PushColumns(6, 0, 16384);
    // Ten columns are pushed and nine drawn: 7 to 10 at full height, 11 to 15 from row 10 to row
    // 19, and column 5 still flat.
    ASSERT_TRUE(Shows(kWidth - 9, kFullHeight));
    EXPECT_EQ(Extent(kWidth - 1), std::pair(kHeight / 4, kHeight / 2 - 1));
    EXPECT_EQ(Extent(kWidth - 11), kFlatLine);

    const QImage drawnInSteps = render.GetImage();
    // The wider picture is drawn afresh from kept sound, and its right half must equal what
    // scrolling produced.
    Start(kWidth * 2, 2);
    EXPECT_EQ(render.GetImage().copy(kWidth, 0, kWidth, kHeight), drawnInSteps);

    render.Clear();
    Start(kWidth, 2);
    EXPECT_EQ(Extent(kWidth - 9), kFlatLine);
}

TEST_F(WaveRender, TakesSoundFromADeviceThatWasMissingAtTheStart) {
    Start(kWidth, 0);
    PushColumns(3, INT16_MIN, INT16_MAX);
    EXPECT_TRUE(Shows(kWidth - 1, kFullHeight));
    EXPECT_EQ(Extent(0), kFlatLine);
}

TEST_F(WaveRender, DrawsNothingUnseenButCatchesUp) {
    render.SetOnView(false);
    Start(kWidth, 2);
    // Reset after Start, so that only pictures caused by the pushed sound are counted.
    pictures = 0;
    PushColumns(8, INT16_MIN, INT16_MAX);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pictures, 0);

    render.SetOnView(true);
    EXPECT_TRUE(Shows(kWidth - 7, kFullHeight));
}

} // namespace
} // namespace mivo::test
