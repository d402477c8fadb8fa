#include "recording/output/source_alignment.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

TEST(SourceAlignment, TheLaterSourceGetsSilenceForItsLateStartButNotForALateDelivery) {
    Commands commands{std::make_shared<CCmdProcessSetVolume>()};
    const auto deliver50Ms = [&](AudioSource source, int rate, int arrivalMs) {
        for (int frame = 0; frame < 5; ++frame) {
            const auto command = std::make_shared<CCmdProcessCapture>(CqAudioFrame(rate / 100, 2, rate, source, 1));
            command->arrival = std::chrono::steady_clock::time_point(std::chrono::milliseconds(arrivalMs));
            commands.push_back(command);
        }
    };
    deliver50Ms(AUDIO_SOURCE_SPEAKER, 48000, 1050);
    deliver50Ms(AUDIO_SOURCE_SPEAKER, 48000, 1100);
    EXPECT_FALSE(HoldsBothSources(commands));
    deliver50Ms(AUDIO_SOURCE_MIC, 16000, 1145); // Due at 1120.
    deliver50Ms(AUDIO_SOURCE_MIC, 16000, 1170);
    AlignSources(commands);

    const auto frame = [&](int index) { return *dynamic_cast<CCmdProcessCapture&>(*commands[index]).frame; };
    EXPECT_EQ(frame(0).source, AUDIO_SOURCE_SPEAKER);
    EXPECT_EQ(frame(0).frames, 0);
    EXPECT_EQ(frame(1).source, AUDIO_SOURCE_MIC);
    EXPECT_EQ(frame(1).samples, std::vector<std::int16_t>(70 * 16 * 2));
}

} // namespace
} // namespace mivo
