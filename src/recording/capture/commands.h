#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "recording/capture/audio_frame.h"

namespace mivo {

/// Work for another thread. Commands travel as shared pointers; whoever defines one chooses its type code.
class ICmd {
public:
    virtual ~ICmd() = default;
    virtual int GetType() const = 0;
};

struct CCmdProcessCapture final : ICmd {
    static constexpr int kType = 1;

    CCmdProcessCapture() = default;
    /// Takes a copy of the frame.
    explicit CCmdProcessCapture(const CqAudioFrame& captured)
        : source(captured.source), frame(captured.Clone()), reserved(captured.reserved) {}
    int GetType() const override { return kType; }

    int source = AUDIO_SOURCE_SPEAKER;
    std::unique_ptr<CqAudioFrame> frame;
    int reserved = 0;
    std::optional<std::chrono::steady_clock::time_point> arrival; ///< Of sound that is captured live.
};

struct CCmdProcessSetVolume final : ICmd {
    static constexpr int kType = 2;

    CCmdProcessSetVolume() = default;
    CCmdProcessSetVolume(int forSource, float newRatio) : source(forSource), ratio(newRatio) {}
    int GetType() const override { return kType; }

    int source = AUDIO_SOURCE_SPEAKER;
    float ratio = 1.0F; ///< 1 leaves the sound unchanged.
};

} // namespace mivo
