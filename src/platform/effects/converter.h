#pragma once

#include <algorithm>

#include "platform/effects/processor.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo::RAE {

/// Converts sample format, channels and rate. Mono is spread at its full level, and a down-mix can't clip.
class Converter {
public:
    bool Open(const AEFormat& input, const AEFormat& output);
    bool IsOpen() const { return resampler_ != nullptr; }

    /// These append to `output`, which is a Samples for a working format. Null planes drain the converter.
    void Convert(const std::uint8_t* const* planes, int count, Samples& output);
    void Convert(const std::uint8_t* const* planes, int count, AVAudioFifo& output);
    template <class Output>
    void Convert(const Samples& input, Output& output) {
        if (!input.empty()) {
            const auto* plane = reinterpret_cast<const std::uint8_t*>(input.data());
            Convert(&plane, static_cast<int>(input.size()) / input_.channels, output);
        }
    }
    /// Appends what the filter still holds and closes the converter, if it is open.
    template <class Output>
    void Drain(Output& output) {
        if (IsOpen()) {
            Convert(nullptr, 0, output);
            resampler_.reset();
        }
    }

    /// The length of so many interleaved input values.
    double SecondsOf(std::size_t values) const {
        return static_cast<double>(values) / std::max(input_.channels, 1) / std::max(input_.rate, 1);
    }
    /// The sound that has gone in and not yet come out.
    double DelaySeconds() const;

    /// Makes the next `distance` output samples `extra` samples longer, or shorter, by resampling them.
    void Stretch(int extra, int distance);

private:
    int Run(const std::uint8_t* const* planes, int count, std::uint8_t** output, int capacity);
    int Capacity(int count) const;

    AEFormat input_;
    AEFormat output_;
    ResamplerPtr resampler_;
    SmplBufPtr scratch_;
    bool stretched_ = false;
};

} // namespace mivo::RAE
