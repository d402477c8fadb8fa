#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "platform/effects/processors.h"

namespace mivo::RAE {
namespace {

/// Changes the tempo or the pitch, and leaves the other as it is.
class Stretch final : public Processor {
public:
    enum class Property { Tempo, Pitch };

    Stretch(const IAEArg& args, Property property) : args_(args), property_(property) {}

    std::optional<AEFormat> Open(const AEFormat& input) override {
        format_ = input;
        owed_ = 0.0;
        engine_.reset();
        const double factor = Factor();
        if (factor == 1.0) {
            return input;
        }
        if (input.channels > SOUNDTOUCH_MAX_CHANNELS) {
            return std::nullopt;
        }
        tempo_ = property_ == Property::Tempo ? factor : 1.0;
        engine_ = std::make_unique<soundtouch::SoundTouch>();
        engine_->setChannels(input.channels);
        engine_->setSampleRate(std::min(input.rate, kHighestRate));
        engine_->setTempo(tempo_);
        engine_->setPitch(property_ == Property::Pitch ? factor : 1.0);
        return input;
    }

    void Process(Samples& samples) override {
        if (!engine_ || samples.empty()) {
            return;
        }
        const auto count = static_cast<unsigned>(samples.size() / format_.channels);
        engine_->putSamples(samples.data(), count);
        owed_ += count / tempo_;
        samples.clear();
        Receive(samples);
    }

    /// Pushes the rest out with silence. SoundTouch's own flush gives up too early at high rates.
    void Drain(Samples& samples) override {
        constexpr unsigned kBlock = 1024;
        const Samples silence(kBlock * format_.channels);
        while (engine_ && Owed() > 0) {
            engine_->putSamples(silence.data(), kBlock);
            Receive(samples);
        }
    }

private:
    /// SoundTouch refuses higher rates. It uses the rate only to size its windows.
    static constexpr int kHighestRate = 192000;

    double Factor() const {
        constexpr double kLimit = 16.0;
        const double factor = args_.GetFloat(property_ == Property::Tempo ? kArgTempoRatio : kArgPitch, 1.0f);
        return factor > 0.0 ? std::clamp(factor, 1.0 / kLimit, kLimit) : 1.0;
    }

    unsigned Owed() const { return static_cast<unsigned>(std::max(std::lround(owed_), 0L)); }

    void Receive(Samples& samples) {
        if (const unsigned count = std::min(engine_->numSamples(), Owed()); count > 0) {
            const std::size_t start = samples.size();
            samples.resize(start + std::size_t{count} * format_.channels);
            owed_ -= engine_->receiveSamples(samples.data() + start, count);
        }
    }

    const IAEArg& args_;
    const Property property_;
    AEFormat format_;
    double tempo_ = 1.0;
    double owed_ = 0.0;                              ///< Output samples that are due for the input so far.
    std::unique_ptr<soundtouch::SoundTouch> engine_; ///< Null while the factor is 1.
};

} // namespace

std::unique_ptr<Processor> MakeTempo(const IAEArg& args) {
    return std::make_unique<Stretch>(args, Stretch::Property::Tempo);
}

std::unique_ptr<Processor> MakePitch(const IAEArg& args) {
    return std::make_unique<Stretch>(args, Stretch::Property::Pitch);
}

} // namespace mivo::RAE
