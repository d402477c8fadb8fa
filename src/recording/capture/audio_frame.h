#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/os/sound_clock.h"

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
        auto copy = std::make_unique<CqAudioFrame>(samples, frames, channels, sampleRate, source);
        copy->captured = captured;
        copy->standsFor = standsFor;
        copy->clock = clock;
        copy->clockInLockstep = clockInLockstep;
        copy->paused = paused;
        return copy;
    }

    std::vector<std::int16_t> samples; ///< Interleaved.
    int frames = 0;
    int channels = 0;
    int sampleRate = 0;
    int source = AUDIO_SOURCE_MIC;
    int reserved = 0;
    /// Of sound that a device captured: when its first sample was captured, by the monotonic clock. The time comes
    /// from the stream and may be late by the stream's latency, which changes; it is never early.
    std::optional<std::chrono::steady_clock::time_point> captured;
    /// Of sound that a device captured: the clock that the device keeps (audio::Endpoint::clock). Sound of devices
    /// with the same clock keeps one rate.
    os::SoundClock clock;
    /// Whether the server hands that clock's sound to all its streams at once (audio::Endpoint::clockInLockstep).
    bool clockInLockstep = false;
    /// Of silence that stands in for sound that no device gave: the moment at which it begins.
    std::optional<std::chrono::steady_clock::time_point> standsFor;
    /// Of sound that a device captured: how long the take had been paused before it, all the pauses whose sound was
    /// cut. `captured` less this is its moment in the take, which a pause doesn't move on.
    std::chrono::steady_clock::duration paused{};
};

/// Receives what a capture pump delivers.
class IProcessCapture {
public:
    virtual ~IProcessCapture() = default;

    /// Called on the pump's thread. The frame stays the caller's; the result is ignored.
    virtual int OnProcessCapture(const CqAudioFrame* frame) = 0;
};

} // namespace mivo
