/*
 * Runs one effect, either a processor or, without one, the two-input mixer, inside the graph it is
 * attached to. AttachTo serves a caller's graph and the effect's own alike; Start builds the
 * latter, which Push feeds and Take drains. SetInput only stores a pin's format, so a change
 * counts from the next Start on.
 */
#include "platform/effects/effect.h"

#include <algorithm>

#include "platform/effects/processors.h"

namespace mivo::RAE {

// The factory gets a reference to `args_`, which a processor may keep: `args_` is declared before
// `processor_`, so it exists first and is destroyed last.
Effect::Effect(ProcessorFactory makeProcessor) : processor_(makeProcessor ? makeProcessor(args_) : nullptr) {}

void Effect::AttachTo(Graph& graph, int input, int pin) {
    if (processor_) {
        graph.Append(input, *processor_);
    } else {
        graph.Connect(input, mixer_, pin, OutputFormat({}));
    }
}

int Effect::Push(int pin, const std::uint8_t* const* planes, int count) {
    return alone_.Push(pin, planes, count);
}

int Effect::Take(std::uint8_t* const* planes, int count) {
    return alone_.Read(planes, count);
}

int Effect::Start(bool start) {
    if (!start) {
        alone_.Finish();
        return 0;
    }
    // A fresh graph drops the previous run's connections, so that the effect isn't attached twice.
    alone_ = {};
    for (int pin = 0; pin < (processor_ ? 1 : Mixer::kPins); ++pin) {
        AttachTo(alone_, pin, pin);
        alone_.SetInputFormat(pin, pins_[pin]);
    }
    return alone_.Start(OutputFormat(pins_[0])) ? 0 : -1;
}

void Effect::SetInput(int pin, int channels, int rate, AESmplFmt format) {
    if (pin >= 0 && pin < Mixer::kPins) {
        pins_[pin] = {format, channels, rate};
    }
}

AEFormat Effect::OutputFormat(const AEFormat& input) const {
    return processor_ ? Override(input, args_, kArgFormatOut, kArgChannelsOut, kArgRateOut)
                      : Override(input, args_, kArgMixerFormat, kArgMixerChannels, kArgMixerRate);
}

EffectPtr __gnrEffect(int type) {
    struct Type {
        int type;
        Effect::ProcessorFactory makeProcessor;
    };
    static constexpr Type kTypes[] = {
        {AE_EFFECT_FORMAT, MakeFormatChange}, {AE_EFFECT_MIX_FILE, MakeFileMix},
        {AE_EFFECT_TEMPO, MakeTempo},         {AE_EFFECT_VOLUME, MakeVolume},
        {AE_EFFECT_PITCH, MakePitch},         {AE_EFFECT_NOISE_SUPPRESSION, MakeNoiseSuppression},
        {AE_EFFECT_MIXER, nullptr},           {AE_EFFECT_GAIN_CONTROL, MakeGainControl},
    };
    const auto* known = std::ranges::find(kTypes, type, &Type::type);
    // An unknown type gives null, whereas the mixer's null factory still gives an effect.
    return known == std::end(kTypes) ? nullptr : std::make_shared<Effect>(known->makeProcessor);
}

void __releaseEffect(EffectPtr& effect) {
    effect.reset();
}

} // namespace mivo::RAE
