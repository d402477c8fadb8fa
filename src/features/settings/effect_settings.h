#pragma once

#include "recording/output/arg_output.h"

namespace mivo {

/// The effects that the user can choose, as the settings files and the task file store them.
struct EffectSettings {
    static constexpr int kNoiseLevel = 2;

    bool noiseSuppression = false;
    bool pitchOn = false;
    float pitch = 1.0F;
    float micVolume = 1.0F;
    float speakerVolume = 1.0F;
    bool micGainControl = false;
    bool speakerGainControl = false;

    static EffectSettings Of(const CArgOutput& parameters);

    /// Gives parameters without effects one entry for each, switched on or off, in the order in which they work.
    void AddTo(CArgOutput& parameters) const;

    bool operator==(const EffectSettings&) const = default;
};

/// Sets a source's volume, 1.0 being the level of its device.
void SetSourceVolume(CArgOutput& parameters, bool systemSound, float volume);

/// Sets the microphone's pitch factor and leaves the effect switched on or off.
void SetMicPitch(CArgOutput& parameters, float pitch);

} // namespace mivo
