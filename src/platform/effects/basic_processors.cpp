/*
 * Holds two processors, one that scales samples and one that passes them through a Converter, and
 * the helper that lays arguments over a format. Both processors keep a reference to their
 * arguments, which must outlive them. Volume reads its argument for every block, so a change is
 * heard from the next one on, while FormatChange reads its own only in Open.
 */
#include <cmath>

#include "platform/effects/converter.h"
#include "platform/effects/processors.h"

namespace mivo::RAE {
namespace {

class Volume final : public Processor {
public:
    explicit Volume(const IAEArg& args) : args_(args) {}

    std::optional<AEFormat> Open(const AEFormat& input) override { return input; }

    void Process(Samples& samples) override {
        const float ratio = args_.GetFloat(kArgVolumeRatio, 1.0f);
        // A ratio of 1 needs no work, and a NaN or infinite one is ignored, so the samples pass
        // unchanged.
        if (ratio != 1.0f && std::isfinite(ratio)) {
            for (float& sample : samples) {
                sample *= ratio;
            }
        }
    }

private:
    const IAEArg& args_;
};

/// Changes channels and rate. The sample format matters only where the sound leaves the library.
class FormatChange final : public Processor {
public:
    explicit FormatChange(const IAEArg& args) : args_(args) {}

    std::optional<AEFormat> Open(const AEFormat& input) override {
        const AEFormat output = WorkingFormat(Override(input, args_, kArgFormatOut, kArgChannelsOut, kArgRateOut));
        return converter_.Open(input, output) ? std::optional(output) : std::nullopt;
    }

    void Process(Samples& samples) override {
        // Convert appends, so the last block's samples must go first. The swap then returns the
        // result and keeps the other buffer's memory for the next call.
        converted_.clear();
        converter_.Convert(samples, converted_);
        samples.swap(converted_);
    }

    // This also closes the converter, so Open has to come before more samples are processed.
    void Drain(Samples& samples) override { converter_.Drain(samples); }

private:
    const IAEArg& args_;
    Converter converter_;
    Samples converted_;
};

} // namespace

std::unique_ptr<Processor> MakeVolume(const IAEArg& args) {
    return std::make_unique<Volume>(args);
}

std::unique_ptr<Processor> MakeFormatChange(const IAEArg& args) {
    return std::make_unique<FormatChange>(args);
}

AEFormat Override(AEFormat format, const IAEArg& args, std::string_view sampleFormatKey, std::string_view channelsKey,
                  std::string_view rateKey) {
    // A missing argument, or one not above its default, leaves its field alone: 48000 Hz stereo
    // with only a rate of 44100 given becomes 44100 Hz stereo.
    if (const int sampleFormat = args.GetInt(sampleFormatKey, AE_SMPL_NONE); sampleFormat > AE_SMPL_NONE) {
        format.sampleFormat = static_cast<AESmplFmt>(sampleFormat);
    }
    if (const int channels = args.GetInt(channelsKey, 0); channels > 0) {
        format.channels = channels;
    }
    if (const int rate = args.GetInt(rateKey, 0); rate > 0) {
        format.rate = rate;
    }
    return format;
}

} // namespace mivo::RAE
