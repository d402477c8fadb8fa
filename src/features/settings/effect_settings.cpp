#include "features/settings/effect_settings.h"

#include <cmath>

namespace mivo {
namespace {

using namespace RAE;

constexpr bool kMic = false;
constexpr bool kSpeaker = true;
constexpr int kAdaptiveGain = 1;

float GetFactor(const CArgOutput& parameters, bool systemSound, int effect, std::string_view key) {
    const AEArgHolder* args = parameters.GetEffectArg(systemSound, effect);
    return args != nullptr ? args->Get()->GetFloat(key, 1.0F) : 1.0F;
}

AEArgHolder Factor(std::string_view key, float value) {
    AEArgHolder args;
    args.Get()->SetFloat(key, std::isfinite(value) ? value : 1.0F);
    return args;
}

AEArgHolder Number(std::string_view key, int value) {
    AEArgHolder args;
    args.Get()->SetInt(key, value);
    return args;
}

} // namespace

EffectSettings EffectSettings::Of(const CArgOutput& parameters) {
    return {
        .noiseSuppression = parameters.IsEffectEnabled(kMic, AE_EFFECT_NOISE_SUPPRESSION),
        .pitchOn = parameters.IsEffectEnabled(kMic, AE_EFFECT_PITCH),
        .pitch = GetFactor(parameters, kMic, AE_EFFECT_PITCH, kArgPitch),
        .micVolume = GetFactor(parameters, kMic, AE_EFFECT_VOLUME, kArgVolumeRatio),
        .speakerVolume = GetFactor(parameters, kSpeaker, AE_EFFECT_VOLUME, kArgVolumeRatio),
        .micGainControl = parameters.IsEffectEnabled(kMic, AE_EFFECT_GAIN_CONTROL),
        .speakerGainControl = parameters.IsEffectEnabled(kSpeaker, AE_EFFECT_GAIN_CONTROL),
    };
}

void EffectSettings::AddTo(CArgOutput& parameters) const {
    const auto add = [&](bool systemSound, int effect, const AEArgHolder& args, bool enabled) {
        parameters.SetEffect(systemSound, effect, args, /*atFront=*/false, enabled);
    };
    add(kMic, AE_EFFECT_NOISE_SUPPRESSION, Number(kArgNoiseLevel, kNoiseLevel), noiseSuppression);
    add(kMic, AE_EFFECT_PITCH, Factor(kArgPitch, pitch), pitchOn);
    SetSourceVolume(parameters, kMic, micVolume);
    add(kMic, AE_EFFECT_GAIN_CONTROL, Number(kArgAgcType, kAdaptiveGain), micGainControl);
    SetSourceVolume(parameters, kSpeaker, speakerVolume);
    add(kSpeaker, AE_EFFECT_GAIN_CONTROL, Number(kArgAgcType, kAdaptiveGain), speakerGainControl);
}

void SetSourceVolume(CArgOutput& parameters, bool systemSound, float volume) {
    parameters.SetEffect(systemSound, AE_EFFECT_VOLUME, Factor(kArgVolumeRatio, volume), /*atFront=*/false, true);
}

void SetMicPitch(CArgOutput& parameters, float pitch) {
    parameters.SetEffect(kMic, AE_EFFECT_PITCH, Factor(kArgPitch, pitch), /*atFront=*/false, true);
}

} // namespace mivo
