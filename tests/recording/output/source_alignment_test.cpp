#include "recording/output/source_alignment.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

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
    EXPECT_TRUE(HoldsBothSources(commands));
    EXPECT_FALSE(HoldsBothSources(commands, std::chrono::milliseconds(80)));
    deliver50Ms(AUDIO_SOURCE_MIC, 16000, 1170);
    EXPECT_TRUE(HoldsBothSources(commands, std::chrono::milliseconds(80)));
    AlignSources(commands);

    const auto frame = [&](int index) { return *dynamic_cast<CCmdProcessCapture&>(*commands[index]).frame; };
    EXPECT_EQ(frame(0).source, AUDIO_SOURCE_SPEAKER);
    EXPECT_EQ(frame(0).frames, 0);
    EXPECT_EQ(frame(1).source, AUDIO_SOURCE_MIC);
    EXPECT_EQ(frame(1).samples, std::vector<std::int16_t>(70 * 16 * 2));
}

/// The silence that a pump puts before the first sound stands for the time until its device said that sound would come,
/// which may be long before it does, as a device that opened first waits for the other. The device's own sound tells
/// when its source began, and the silence only where there is no sound.
TEST(SourceAlignment, ASourceBeginsWhereItsSoundWasCapturedWhateverSilenceComesBefore) {
    constexpr int kRate = 48000;
    const struct {
        const char* what;
        int speakerSilences; ///< Frames of 10 ms, standing for the time from 1000 ms on.
        std::optional<int> speakerSoundMs;
        int micSoundMs;
        int speakerLeadMs;
        int micLeadMs;
    } cases[] = {
        {"silence that ends before the sound", 3, 1070, 1070, 0, 30},
        {"silence that overlaps the sound", 3, 1010, 1010, 0, 30},
        {"silence and no sound", 5, std::nullopt, 1020, 0, 20},
    };
    for (const auto& each : cases) {
        Commands commands;
        const auto deliver = [&](AudioSource source, int frames, int fromMs, bool silence) {
            for (int index = 0; index < frames; ++index) {
                CqAudioFrame frame(kRate / 100, 2, kRate, source);
                const std::chrono::steady_clock::time_point time(std::chrono::milliseconds(fromMs + 10 * index));
                (silence ? frame.standsFor : frame.captured) = time;
                commands.push_back(std::make_shared<CCmdProcessCapture>(frame));
            }
        };
        deliver(AUDIO_SOURCE_SPEAKER, each.speakerSilences, 1000, true);
        if (each.speakerSoundMs) {
            deliver(AUDIO_SOURCE_SPEAKER, 5, *each.speakerSoundMs, false);
        }
        deliver(AUDIO_SOURCE_MIC, 5, each.micSoundMs, false);
        AlignSources(commands);

        std::map<int, int> leadMs;
        for (const int index : {0, 1}) {
            const CqAudioFrame& frame = *dynamic_cast<CCmdProcessCapture&>(*commands[index]).frame;
            leadMs[frame.source] = frame.frames * 1000 / kRate;
        }
        EXPECT_EQ(leadMs[AUDIO_SOURCE_SPEAKER], each.speakerLeadMs) << each.what;
        EXPECT_EQ(leadMs[AUDIO_SOURCE_MIC], each.micLeadMs) << each.what;
    }
}

} // namespace
} // namespace mivo
