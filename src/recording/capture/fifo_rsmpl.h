#pragma once

#include <cstdint>
#include <vector>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// A queue of samples that takes sound in one format and hands it out in another. For one thread at a time.
/// Sample formats are AVSampleFormat numbers, and every count is of sample frames.
class CqFFFifoRsmpl {
public:
    /// An output format below 0, or an output rate or channel count below 1, means: as the input. What is queued
    /// stays, converted. Of an input with more than 8 channels the first 8 are used. Returns 0 or an AVERROR.
    int Init(int inputFormat, int inputRate, int inputChannels, int outputFormat, int outputRate, int outputChannels);
    /// Init(), unless both sides have these values already.
    int Match(int inputFormat, int inputRate, int inputChannels, int outputFormat, int outputRate, int outputChannels);
    /// The same for the output side alone. Does nothing before the first Init().
    int MatchOutput(int format, int rate, int channels);
    void Reset();
    /// Drops what is queued.
    void Clear();

    /// Returns `count`, 0 when there is nothing to do, or an AVERROR.
    int Write(const std::uint8_t* const* planes, int count);
    /// The same for interleaved samples.
    int WriteInterleaved(const void* samples, int count);
    /// At the end of the input: queues the few samples that the resampler holds back.
    void Flush();

    /// All `count` samples, or none and 0.
    int Read(std::uint8_t* const* planes, int count);
    int ReadInterleaved(void* samples, int count);
    int ReadInto(int count, AVFrame* frame);
    /// Null when that many samples are not there.
    FramePtr ReadFrame(int count);
    FramePtr PeekFrame(int offset, int count);

    int Size() const;
    bool HasFifo() const { return fifo_ != nullptr; }
    bool HasSamples(int count) const { return HasFifo() && Size() >= count; }
    bool IsSameInput(int format, int rate, int channels) const { return input_ == Side{format, rate, channels}; }
    bool IsSameOutput(int format, int rate, int channels) const { return output_ == Side{format, rate, channels}; }

private:
    struct Side {
        int format = -1;
        int rate = 0;
        int channels = 0;
        bool operator==(const Side&) const = default;
    };

    int SetInput(const Side& input);
    int Convert(const std::uint8_t* const* planes, int count);

    Side input_;
    Side output_;
    ResamplerPtr resampler_; ///< Only when the sides differ.
    AudioFifoPtr fifo_;      ///< In the output's format.
};

/// Zero-filled buffers, each large enough for the samples of all planes, so they suit planar and packed use.
class SamplePlanes {
public:
    SamplePlanes(int format, int planes, int samples);
    SamplePlanes(SamplePlanes&&) = default;
    SamplePlanes& operator=(SamplePlanes&&) = default;

    /// At least eight pointers; those past the last plane are null.
    std::uint8_t** Get() { return pointers_.data(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t*> pointers_;
};

inline SamplePlanes AllocSamplePlanes(int format, int planes, int samples) {
    return {format, planes, samples};
}

/// A silent frame with the default channel layout and pts 0; null when its buffers can't be had.
FramePtr AllocAudioFrame(int format, int channels, int sampleRate, int samples);

/// From a CqSmplFmt.
AVSampleFormat SmplFmtToAVSampleFormat(int format);

} // namespace mivo
