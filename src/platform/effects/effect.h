#pragma once

#include <array>

#include "platform/effects/audio_effect.h"
#include "platform/effects/graph.h"

namespace mivo::RAE {

/// The one implementation of IAEEffect. Alone, it runs in a small graph of its own.
class Effect final : public IAEEffect {
public:
    using ProcessorFactory = std::unique_ptr<Processor> (*)(const IAEArg&);

    /// Without a factory the effect is the mixer.
    explicit Effect(ProcessorFactory makeProcessor);

    /// Puts the effect behind an input of a graph, which it must outlive. Only the mixer heeds `pin`.
    void AttachTo(Graph& graph, int input, int pin);

    int Push(int pin, const std::uint8_t* const* planes, int count) override;
    int Take(std::uint8_t* const* planes, int count) override;
    int Start(bool start) override;
    void SetInput(int pin, int channels, int rate, AESmplFmt format) override;
    IAEArg* GetArg() override { return &args_; }

private:
    AEFormat OutputFormat(const AEFormat& input) const;

    IAEArg args_;
    std::unique_ptr<Processor> processor_;
    Mixer mixer_;
    std::array<AEFormat, Mixer::kPins> pins_;
    Graph alone_;
};

} // namespace mivo::RAE
