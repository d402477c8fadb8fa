#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mivo {

enum AudioSource : int {
    AUDIO_SOURCE_MIC = 0,
    AUDIO_SOURCE_SPEAKER = 1, ///< The system sound, captured by loopback.
};

/// One block of captured sound.
struct CqAudioFrame {
    CqAudioFrame() = default;
    CqAudioFrame(std::vector<std::int16_t> captured, int frameCount, int channelCount, int rate, int from)
        : samples(std::move(captured)), frames(frameCount), channels(channelCount), sampleRate(rate), source(from) {}
    /// Every sample is `fill`.
    CqAudioFrame(int frameCount, int channelCount, int rate, int from, std::int16_t fill = 0)
        : CqAudioFrame(std::vector(static_cast<std::size_t>(frameCount) * channelCount, fill), frameCount, channelCount,
                       rate, from) {}

    std::unique_ptr<CqAudioFrame> Clone() const {
        return std::make_unique<CqAudioFrame>(samples, frames, channels, sampleRate, source);
    }

    std::vector<std::int16_t> samples; ///< Interleaved.
    int frames = 0;
    int channels = 0;
    int sampleRate = 0;
    int source = AUDIO_SOURCE_MIC;
    int reserved = 0;
};

/// Receives what a capture pump delivers.
class IProcessCapture {
public:
    virtual ~IProcessCapture() = default;

    /// Called on the pump's thread. The frame stays the caller's; the result is ignored.
    virtual int OnProcessCapture(const CqAudioFrame* frame) = 0;
};

} // namespace mivo
