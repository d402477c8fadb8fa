#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace mivo {

/// Shifts the pitch of interleaved integer PCM and keeps its tempo. A sample is 1 (unsigned), 2, 3 or 4 bytes wide,
/// little-endian; a frame holds one sample for each channel.
class CPitchShifter {
public:
    using Pcm = std::vector<std::uint8_t>;

    /// Throws std::runtime_error unless there are 1 or 2 channels.
    CPitchShifter(int channels, int sampleRate);
    ~CPitchShifter();

    /// In tenths of a semitone.
    void SetPitch(float value);
    float GetPitch() const;

    /// The frames that were put and not yet received, processed or not.
    std::size_t GetBufferedSamples() const;

    /// Puts `data`, unless it is null, and receives as many frames. Without a shift it just copies.
    std::optional<Pcm> Process(const std::uint8_t* data, int bytesPerSample, std::size_t frames, bool flush);

    void PutSamples(const std::uint8_t* data, int bytesPerSample, std::size_t frames);
    /// Exactly `frames` frames, or nothing while fewer are ready.
    std::optional<Pcm> ReceiveSamples(int bytesPerSample, std::size_t frames);
    /// The same, after making the processor release what it holds back.
    std::optional<Pcm> ReceiveSamplesFlush(int bytesPerSample, std::size_t frames);

private:
    std::unique_ptr<soundtouch::SoundTouch> soundTouch_;
    std::size_t channels_;
    /// In semitones.
    float pitch_ = 0;
};

/// Both return the number of samples converted: none for a width that is not 1 to 4.
std::size_t PcmToFloat(const std::uint8_t* data, int bytesPerSample, std::size_t samples, std::span<float> output);
std::size_t FloatToPcm(std::span<const float> input, std::uint8_t* output, int bytesPerSample, std::size_t samples);

/// `x` limited to the range, then truncated toward zero.
int ClampToInt(double x, int low, int high);

} // namespace mivo
