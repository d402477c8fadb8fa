/*
 * Checks a sample FIFO that converts what is written to its output format. The tests set formats
 * with Init, write packed or planar sound, and compare what comes out with the input or with tone
 * levels. Init may be called again while sound is queued, and the later tests rely on that sound
 * surviving.
 */
#include "recording/capture/fifo_rsmpl.h"

#include <gmock/gmock.h>

#include "support/sound.h"

namespace mivo {
namespace {

using test::Sound;

// The channels must match the FIFO's output, which must be packed 16-bit, as they size the buffer;
// the rate only labels the result.
Sound ReadAll(CqFFFifoRsmpl& fifo, int rate, int channels) {
    Sound sound{rate, channels};
    sound.samples.resize(fifo.Size() * channels);
    fifo.ReadInterleaved(sound.samples.data(), fifo.Size());
    return sound;
}

TEST(FifoResampler, PassesSamplesThroughAndGivesAllOrNothing) {
    const Sound ramp = test::Ramp(100);
    CqFFFifoRsmpl fifo;
    EXPECT_EQ(fifo.WriteInterleaved(ramp.samples.data(), 100), 0);
    ASSERT_EQ(fifo.Init(AV_SAMPLE_FMT_S16, 48000, 2, -1, 0, 0), 0);
    EXPECT_TRUE(fifo.IsSameOutput(AV_SAMPLE_FMT_S16, 48000, 2));
    EXPECT_EQ(fifo.WriteInterleaved(ramp.samples.data(), 100), 100);

    EXPECT_EQ(fifo.ReadFrame(101), nullptr);
    // 91 + 10 is one frame past the 100 queued, while 90 + 10 just fits. The ramp counts from 1,
    // so frame 90 holds 91.
    EXPECT_EQ(fifo.PeekFrame(91, 10), nullptr);
    EXPECT_EQ(reinterpret_cast<const std::int16_t*>(fifo.PeekFrame(90, 10)->data[0])[0], 91);
    EXPECT_EQ(ReadAll(fifo, 48000, 2).samples, ramp.samples);

    EXPECT_LT(fifo.Init(AV_SAMPLE_FMT_NONE, 0, 0, -1, 0, 0), 0);
    EXPECT_FALSE(fifo.HasFifo());
}

TEST(FifoResampler, KeepsEverySampleAcrossChangesOfFormat) {
    CqFFFifoRsmpl fifo;
    fifo.Init(AV_SAMPLE_FMT_S16, 44100, 2, AV_SAMPLE_FMT_FLTP, 32000, 2);
    fifo.WriteInterleaved(test::Tone(440, 1, 0.25, 44100).samples.data(), 44100);
    fifo.Init(AV_SAMPLE_FMT_S16, 16000, 1, AV_SAMPLE_FMT_S16, 48000, 1);
    fifo.WriteInterleaved(test::Tone(1000, 1, 0.25, 16000, 1).samples.data(), 16000);
    // The resampler holds back its last samples until flushed; without this the end of the second
    // tone would be missing.
    fifo.Flush();

    const Sound sound = ReadAll(fifo, 48000, 1);
    // One second from each write, both at the final 48000, though the first was queued at 32000.
    EXPECT_NEAR(sound.Frames(), 96000, 3);
    EXPECT_NEAR(test::ToneLevel(sound.Slice(0, 1), 440), 0.25, 0.01);
    EXPECT_NEAR(test::ToneLevel(sound.Slice(1, 2), 1000), 0.25, 0.01);
}

TEST(FifoResampler, UsesTheFirstEightOfTenChannels) {
    constexpr int kChannels = 10;
    constexpr int kFrames = 50;
    SamplePlanes planar = AllocSamplePlanes(AV_SAMPLE_FMT_S16P, kChannels, kFrames);
    std::vector<std::int16_t> packed;
    for (int i = 0; i < kFrames * kChannels; ++i) {
        packed.push_back(static_cast<std::int16_t>(i));
        // Value 23 goes to plane 3, frame 2.
        reinterpret_cast<std::int16_t*>(planar.Get()[i % kChannels])[i / kChannels] = packed.back();
    }
    CqFFFifoRsmpl fifo;
    fifo.Init(AV_SAMPLE_FMT_S16, 48000, kChannels, AV_SAMPLE_FMT_S16, 48000, 8);
    fifo.WriteInterleaved(packed.data(), kFrames);
    fifo.Init(AV_SAMPLE_FMT_S16P, 48000, kChannels, AV_SAMPLE_FMT_S16, 48000, 8);
    fifo.Write(planar.Get(), kFrames);

    // Each value is its own index, so its remainder by 10 is its channel.
    std::erase_if(packed, [](int sample) { return sample % kChannels >= 8; });
    Sound expected{48000, 8, packed};
    expected.Append({48000, 8, packed});
    EXPECT_EQ(ReadAll(fifo, 48000, 8).samples, expected.samples);
}

} // namespace
} // namespace mivo
