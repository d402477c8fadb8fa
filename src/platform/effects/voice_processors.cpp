/*
 * Fits WebRTC's noise suppression and gain control to the Processor interface. The base class
 * gathers interleaved samples into whole chunks, splits each into planes, has it processed in
 * place and interleaves the result again, while the derived classes switch on and set up their
 * component. One counter drops the component's delay from the start and another tracks what is
 * still due, so that after Drain as many samples have come out as went in.
 */
#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>

#include "platform/effects/processors.h"

namespace mivo::RAE {
namespace {

/// Runs one component of WebRTC's audio processing, which works on planar chunks of 10 ms.
class VoiceProcessor : public Processor {
public:
    std::optional<AEFormat> Open(const AEFormat& input) final {
        config_ = webrtc::StreamConfig(input.rate, input.channels);
        pending_.clear();
        owed_ = 0;
        // Counted per channel: a delay of 6 ms at 48000 Hz is 288 samples.
        toSkip_ = static_cast<std::size_t>(input.rate) * delayMs_ / 1000;
        chunk_ = __newSmplBuf(input.channels, static_cast<int>(config_.num_frames()), AE_SMPL_FLTP);

        webrtc::Config options;
        // Set takes ownership of the released pointer.
        options.Set(std::make_unique<webrtc::ExperimentalAgc>(false).release()); // It would want a hardware volume.
        engine_.reset(webrtc::AudioProcessing::Create(options));
        // A rate too low to fill a chunk with even one frame is refused, as the loop in Process
        // would never advance. The derived class makes its settings before Initialize runs.
        const bool opened = engine_ && config_.num_frames() > 0 && Enable(*engine_) &&
                            engine_->Initialize({{config_, config_, config_, config_}}) == 0;
        return opened ? std::optional(input) : std::nullopt;
    }

    void Process(Samples& samples) final {
        // This counts samples per channel, whereas the pending ones are counted as single values
        // over all channels. In stereo at 48000 Hz a chunk is 480 samples but 960 values, so 200
        // values waiting and 1000 arriving make one chunk and leave 240.
        owed_ += samples.size() / config_.num_channels();
        pending_.insert(pending_.end(), samples.begin(), samples.end());
        samples.clear();
        std::size_t done = 0;
        for (; pending_.size() - done >= config_.num_samples(); done += config_.num_samples()) {
            ProcessChunk(pending_.data() + done, samples);
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
    }

    void Drain(Samples& samples) final {
        while (owed_ > 0) {
            // Resizing pads the last partial chunk with zeros, and further turns feed pure silence
            // until the delayed sound is out. Take 1000 mono samples at 48000 Hz with a delay of
            // 288: Process puts out 192 and 480 from two chunks, then one padded chunk here gives
            // the remaining 328.
            pending_.resize(config_.num_samples());
            ProcessChunk(pending_.data(), samples);
            pending_.clear();
        }
    }

protected:
    /// The component's delay is taken out, so that the output lines up with the input.
    explicit VoiceProcessor(int delayMs) : delayMs_(delayMs) {}

private:
    // Called by Open on a newly created engine. Returning false makes Open fail.
    virtual bool Enable(webrtc::AudioProcessing& engine) = 0;

    void ProcessChunk(const float* input, Samples& output) {
        const int channels = config_.num_channels();
        const std::size_t frames = config_.num_frames();
        auto* const* planes = reinterpret_cast<float* const*>(chunk_->Planes());
        for (std::size_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                planes[channel][frame] = *input++;
            }
        }
        // Its only errors are about the format, which Initialize accepted.
        engine_->ProcessStream(planes, config_, config_, planes);

        // The skip is capped at one chunk, so a longer delay would carry over to the next. The
        // count is capped at what is owed, so the padding from Drain is never put out.
        const std::size_t first = std::min(toSkip_, frames);
        const std::size_t count = std::min(frames - first, owed_);
        toSkip_ -= first;
        owed_ -= count;
        for (std::size_t frame = first; frame < first + count; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                output.push_back(planes[channel][frame]);
            }
        }
    }

    const int delayMs_;
    webrtc::StreamConfig config_;
    std::unique_ptr<webrtc::AudioProcessing> engine_;
    SmplBufPtr chunk_;
    Samples pending_;      ///< Less than a chunk.
    std::size_t owed_ = 0; ///< Samples taken and not yet put out.
    std::size_t toSkip_ = 0;
};

class NoiseSuppression final : public VoiceProcessor {
public:
    explicit NoiseSuppression(const IAEArg& args) : VoiceProcessor(kWindowOverlapMs), args_(args) {}

private:
    static constexpr int kWindowOverlapMs = 6;

    bool Enable(webrtc::AudioProcessing& engine) override {
        using Level = webrtc::NoiseSuppression::Level;
        // Clamping keeps the cast to Level below within the enumeration, whatever number the
        // arguments hold. They are read anew at each Open.
        const int level = std::clamp<int>(args_.GetInt(kArgNoiseLevel, Level::kHigh), Level::kLow, Level::kVeryHigh);
        webrtc::NoiseSuppression& component = *engine.noise_suppression();
        return component.set_level(static_cast<Level>(level)) == 0 && component.Enable(true) == 0;
    }

    const IAEArg& args_;
};

class GainControl final : public VoiceProcessor {
public:
    explicit GainControl(const IAEArg& args) : VoiceProcessor(0), args_(args) {}

private:
    // Given as a positive number of dB below full scale: a target of -6 dBFS with 3 dB of
    // overshoot still peaks at -3 dBFS.
    static constexpr int kPeakBelowFullScaleDb = 6; // The limiter overshoots by up to 3 dB.
    static constexpr int kCompressionGainDb = 15;
    static constexpr int kAdaptiveType = 2;

    bool Enable(webrtc::AudioProcessing& engine) override {
        using Mode = webrtc::GainControl::Mode;
        // Any other type, or none given, selects the fixed digital gain.
        const bool adaptive = args_.GetInt(kArgAgcType, 0) == kAdaptiveType;
        webrtc::GainControl& component = *engine.gain_control();
        return component.set_mode(adaptive ? Mode::kAdaptiveDigital : Mode::kFixedDigital) == 0 &&
               component.set_target_level_dbfs(kPeakBelowFullScaleDb) == 0 &&
               component.set_compression_gain_db(kCompressionGainDb) == 0 && component.enable_limiter(true) == 0 &&
               component.Enable(true) == 0;
    }

    const IAEArg& args_;
};

} // namespace

std::unique_ptr<Processor> MakeNoiseSuppression(const IAEArg& args) {
    return std::make_unique<NoiseSuppression>(args);
}

std::unique_ptr<Processor> MakeGainControl(const IAEArg& args) {
    return std::make_unique<GainControl>(args);
}

} // namespace mivo::RAE
