/*
 * Checks the parameters of a recording: the file name they make up, how an effect that is set
 * twice is merged, and that a copy has arguments of its own. Microphone and speaker effects are
 * separate lists, which the first argument of the effect methods chooses between: false for the
 * microphone.
 */
#include "recording/output/arg_output.h"

#include <gmock/gmock.h>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

using namespace RAE;

TEST(ArgOutput, NamesTheFileForTheTimeAndTheFormat) {
    CArgOutput parameters;
    parameters.formatId = kFormatFlac;
    parameters.MakeDefaultFileName();
    // The time part is three pairs of digits and a group of four that begins with 0, such as
    // 09-05-07-0042.
    EXPECT_THAT(WideToUtf8(parameters.fileName),
                testing::MatchesRegex(R"([0-9]{4}(-[0-9]{2}){2}__([0-9]{2}-){3}0[0-9]{3}\.flac)"));
}

TEST(ArgOutput, SettingAnEffectAgainOnlyMergesItsArguments) {
    CArgOutput parameters;
    AEArgHolder first;
    first.Get()->SetFloat("kept", 1);
    first.Get()->SetFloat("replaced", 2);
    AEArgHolder second;
    second.Get()->SetInt("replaced", 3);
    parameters.SetEffect(false, AE_EFFECT_PITCH, first, false, false);
    parameters.SetEffect(false, AE_EFFECT_NOISE_SUPPRESSION, {}, true, true);
    // Pitch is already there, so it keeps its second place and stays disabled although both flags
    // are now true. Only the arguments merge: `kept` remains 1 and `replaced` goes from 2 to 3.
    parameters.SetEffect(false, AE_EFFECT_PITCH, second, true, true);

    ASSERT_EQ(parameters.micEffects.size(), 2U);
    EXPECT_EQ(parameters.micEffects[1].type, AE_EFFECT_PITCH);
    EXPECT_FALSE(parameters.IsEffectEnabled(false, AE_EFFECT_PITCH));
    EXPECT_EQ(parameters.GetEffectArg(false, AE_EFFECT_PITCH)->Get()->GetFloat("kept", 0), 1);
    EXPECT_EQ(parameters.GetEffectArg(false, AE_EFFECT_PITCH)->Get()->GetFloat("replaced", 0), 3);
    EXPECT_TRUE(parameters.SetEffectEnabled(false, AE_EFFECT_PITCH, true));
    EXPECT_TRUE(parameters.IsEffectEnabled(false, AE_EFFECT_PITCH));
    // Pitch was set for the microphone only, so enabling it for the speakers reports failure and
    // adds nothing.
    EXPECT_FALSE(parameters.SetEffectEnabled(true, AE_EFFECT_PITCH, true));
    EXPECT_EQ(parameters.GetEffectArg(true, AE_EFFECT_PITCH), nullptr);
}

TEST(ArgOutput, ACopySharesNoArgumentsAndKeepsNoneOfItsOldOnes) {
    CArgOutput source;
    source.SetEffect(true, AE_EFFECT_VOLUME, {}, false, true);
    CArgOutput copy = source;
    copy.GetEffectArg(true, AE_EFFECT_VOLUME)->Get()->SetFloat(kArgVolumeRatio, 0);
    EXPECT_EQ(source.GetEffectArg(true, AE_EFFECT_VOLUME)->Get()->GetFloat(kArgVolumeRatio, 1), 1);
    // The copy holds a ratio of 0, which the source has no entry for. Assignment must drop it, so
    // that the default of 1 is read; a merge would leave the 0.
    copy = source;
    EXPECT_EQ(copy.GetEffectArg(true, AE_EFFECT_VOLUME)->Get()->GetFloat(kArgVolumeRatio, 1), 1);
}

} // namespace
} // namespace mivo
