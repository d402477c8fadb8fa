/*
 * Pushes blocks of one constant value into the effect chain and checks the mixed samples that come
 * out, across rebuilds and with effects switched off. Start adds the inputs and then the mixer,
 * Push feeds one input, and PullAll drains the mix as float. A 16-bit value comes out divided by
 * 32768, so 8192 reads as 0.25 and the expected levels are exact.
 */
#include "recording/output/audio_effect_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "recording/support/memory_recording.h"

namespace mivo {
namespace {

using namespace RAE;
using namespace test;

constexpr int kSpeaker = CAudioEffectChain::kSpeakerInput;
constexpr int kMic = CAudioEffectChain::kMicInput;
constexpr AEFormat kShorts{AE_SMPL_S16, 2, 48000};
constexpr AEFormat kFloatPlanes{AE_SMPL_FLTP, 2, 48000};

class EffectChain : public testing::Test {
protected:
    void Start(std::initializer_list<int> inputs, const AEFormat& output) {
        for (const int input : inputs) {
            ASSERT_EQ(chain.AddInput(input, input == kMic ? parameters.micEffects : parameters.speakerEffects, format),
                      0);
        }
        ASSERT_EQ(chain.InitMixer(output, parameters.outputEffects, format, format), 0);
    }

    void Push(int input, int frames, std::int16_t value) {
        ASSERT_EQ(chain.Push(input, CqAudioFrame(frames, 2, 48000, AUDIO_SOURCE_MIC, value), frames), frames);
    }

    /// The right channel of all that is available in kFloatPlanes.
    std::vector<float> PullAll() {
        const int count = chain.Available();
        const FramePtr frame = MakeAudioFrame(AV_SAMPLE_FMT_FLTP, 2, 48000, count + 1);
        // Asking for one frame more than there is must give 0 and take nothing, or the next pull
        // would come up short. The buffer has room for that extra frame.
        EXPECT_EQ(chain.Pull(frame.get(), count + 1), 0);
        EXPECT_EQ(chain.Pull(frame.get(), count), count);
        const auto* right = reinterpret_cast<const float*>(frame->data[1]);
        return {right, right + count};
    }

    const CqAudioFrame format{0, 2, 48000, AUDIO_SOURCE_MIC};
    CArgOutput parameters;
    CAudioEffectChain chain;
};

TEST_F(EffectChain, CarriedSamplesComeFirstAndInTheNewFormat) {
    Start({kSpeaker, kMic}, kShorts);
    Push(kSpeaker, 300, 8192);
    Push(kMic, 100, 8192); // The mixer holds the other 200 back.
    ASSERT_EQ(chain.Reset(64, kFloatPlanes, parameters, format, format), 0);
    Push(kSpeaker, 50, -4096);
    Push(kMic, 50, 0);

    // The first 100 frames have both inputs, 0.25 + 0.25. The 200 that waited for the microphone
    // come out alone at 0.25 when the chain is reset. The 50 pushed afterwards are -4096 / 32768 =
    // -0.125, mixed with silence.
    std::vector<float> expected(100, 0.5F);
    expected.resize(300, 0.25F);
    expected.resize(350, -0.125F);
    EXPECT_EQ(PullAll(), expected);
}

TEST_F(EffectChain, RebuildsLoseNothingThatTheEffectsHold) {
    AddEffect(parameters, AUDIO_SOURCE_MIC, AE_EFFECT_PITCH, kArgPitch, 0.5);
    Start({kMic}, kFloatPlanes);
    for (const float pitch : {2.0F, 1.0F}) {
        Push(kMic, 12000, 8192);
        AddEffect(parameters, AUDIO_SOURCE_MIC, AE_EFFECT_PITCH, kArgPitch, pitch);
        ASSERT_EQ(chain.Reset(1024, kFloatPlanes, parameters, format, format), 0);
    }
    const std::vector<float> samples = PullAll();
    // Two pushes of 12000 frames must all be available after the last reset, including what a
    // replaced pitch effect still held. The count of samples above 0.2 keeps silence from making
    // up the length.
    EXPECT_EQ(samples.size(), 24000U);
    EXPECT_GT(std::ranges::count_if(samples, [](float sample) { return sample > 0.2F; }), 22000);
}

TEST_F(EffectChain, SkipsDisabledSourceEffectsButNotDisabledOutputEffects) {
    AEArgHolder half;
    half.Get()->SetFloat(kArgVolumeRatio, 0.5);
    parameters.micEffects = {{false, half, AE_EFFECT_VOLUME}, {true, half, 99}};
    parameters.outputEffects = {{false, half, AE_EFFECT_VOLUME}};
    Start({kSpeaker, kMic}, kFloatPlanes);
    Push(kSpeaker, 10, 8192);
    Push(kMic, 10, 8192);
    // The sources add up to 0.5 and the output effect halves that, although it is marked as
    // disabled. Had the microphone's disabled effect run too, the result would be (0.25 + 0.125) /
    // 2 = 0.1875. The enabled effect of type 99 changes nothing.
    EXPECT_EQ(PullAll(), std::vector(10, 0.25F));
}

} // namespace
} // namespace mivo
