/*
 * Shifts the pitch of interleaved integer PCM with SoundTouch, leaving its speed alone. Process()
 * converts the input to floats, queues it and returns a block of the requested length once that
 * much is ready. Since SoundTouch holds samples back, the first calls may return nothing, and the
 * end of the sound has to be fetched with `flush`. At zero pitch the input is copied straight
 * through and SoundTouch isn't used.
 */
#include "media/convert/pitch_shifter.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mivo {
namespace {

constexpr float kStepsPerSemitone = 10;
// 8-bit samples are unsigned, with silence in the middle of the range. Wider ones are signed.
constexpr int kUnsignedZero = 128;

bool IsSampleWidth(int bytes) {
    return bytes >= 1 && bytes <= 4;
}

/// The magnitude of the most negative sample.
std::int64_t FullScale(int bytes) {
    return std::int64_t{1} << (8 * bytes - 1);
}

std::int64_t ReadSample(const std::uint8_t* data, int bytes) {
    if (bytes == 1) {
        return data[0] - kUnsignedZero;
    }
    std::int64_t value = 0;
    // The bytes are little-endian, so the highest is read first.
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | data[i];
    }
    // Restores the sign: the 16-bit pattern 0xFFFE reads as 65534 and becomes 65534 - 65536 = -2.
    return value < FullScale(bytes) ? value : value - 2 * FullScale(bytes);
}

void WriteSample(float sample, std::uint8_t* data, int bytes) {
    const std::int64_t scale = FullScale(bytes);
    const std::int64_t zero = bytes == 1 ? kUnsignedZero : 0;
    // Full scale is one step beyond the largest sample, so 1.0 at 16 bits gives 32768 and is
    // clamped to 32767. The sum is done in double because a float can't hold every 32-bit value.
    const int value = ClampToInt(static_cast<double>(sample) * static_cast<double>(scale) + static_cast<double>(zero),
                                 static_cast<int>(zero - scale), static_cast<int>(zero + scale - 1));
    for (int i = 0; i < bytes; ++i) {
        data[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

CPitchShifter::CPitchShifter(int channels, int sampleRate)
    : soundTouch_(std::make_unique<soundtouch::SoundTouch>()), channels_(channels) {
    if (channels != 1 && channels != 2) {
        throw std::runtime_error("Illegal number of channels");
    }
    soundTouch_->setChannels(channels);
    soundTouch_->setSampleRate(sampleRate);
    // Tempo and rate are changes in percent, so 0 keeps both as they are.
    soundTouch_->setTempoChange(0);
    soundTouch_->setRateChange(0);
    soundTouch_->setSetting(SETTING_USE_QUICKSEEK, 0);
    soundTouch_->setSetting(SETTING_USE_AA_FILTER, 1);
}

CPitchShifter::~CPitchShifter() = default;

void CPitchShifter::SetPitch(float value) {
    // The caller counts in tenths of a semitone: 15 raises the pitch by 1.5 semitones.
    pitch_ = value / kStepsPerSemitone;
    soundTouch_->setPitchSemiTones(pitch_);
}

float CPitchShifter::GetPitch() const {
    return pitch_ * kStepsPerSemitone;
}

std::size_t CPitchShifter::GetBufferedSamples() const {
    // Counted in frames, not in single values: those ready to fetch plus those still waiting to be
    // processed.
    return std::size_t{soundTouch_->numSamples()} + soundTouch_->numUnprocessedSamples();
}

std::optional<CPitchShifter::Pcm> CPitchShifter::Process(const std::uint8_t* data, int bytesPerSample,
                                                         std::size_t frames, bool flush) {
    if (pitch_ == 0) {
        // `flush` has no effect here, and without data there is nothing to return.
        return data != nullptr ? std::optional(Pcm(data, data + frames * channels_ * bytesPerSample)) : std::nullopt;
    }
    if (data != nullptr) {
        PutSamples(data, bytesPerSample, frames);
    }
    return flush ? ReceiveSamplesFlush(bytesPerSample, frames) : ReceiveSamples(bytesPerSample, frames);
}

void CPitchShifter::PutSamples(const std::uint8_t* data, int bytesPerSample, std::size_t frames) {
    std::vector<float> samples(frames * channels_);
    const std::size_t converted = PcmToFloat(data, bytesPerSample, samples.size(), samples);
    // SoundTouch counts a sample for all channels as one, hence the division.
    soundTouch_->putSamples(samples.data(), converted / channels_);
}

std::optional<CPitchShifter::Pcm> CPitchShifter::ReceiveSamples(int bytesPerSample, std::size_t frames) {
    // A block comes whole or not at all. Fewer ready frames stay queued for a later call.
    if (soundTouch_->numSamples() < frames) {
        return std::nullopt;
    }
    std::vector<float> samples(frames * channels_);
    soundTouch_->receiveSamples(samples.data(), frames);
    Pcm pcm(samples.size() * bytesPerSample);
    FloatToPcm(samples, pcm.data(), bytesPerSample, samples.size());
    return pcm;
}

std::optional<CPitchShifter::Pcm> CPitchShifter::ReceiveSamplesFlush(int bytesPerSample, std::size_t frames) {
    if (soundTouch_->numUnprocessedSamples() > 0) {
        // Pushes the held-back input through. A tail shorter than `frames` still yields nothing,
        // so the last call must ask for no more than is ready.
        soundTouch_->flush();
    }
    return ReceiveSamples(bytesPerSample, frames);
}

std::size_t PcmToFloat(const std::uint8_t* data, int bytesPerSample, std::size_t samples, std::span<float> output) {
    const std::size_t count = IsSampleWidth(bytesPerSample) ? std::min(samples, output.size()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Scales to -1 up to 1: the 16-bit sample 16384 becomes 0.5.
        output[i] = static_cast<float>(ReadSample(data + i * bytesPerSample, bytesPerSample)) /
                    static_cast<float>(FullScale(bytesPerSample));
    }
    return count;
}

std::size_t FloatToPcm(std::span<const float> input, std::uint8_t* output, int bytesPerSample, std::size_t samples) {
    // An unsupported width converts nothing and returns 0.
    const std::size_t count = IsSampleWidth(bytesPerSample) ? std::min(samples, input.size()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Not-a-number becomes silence, because clamping wouldn't catch it and its conversion to
        // an integer is undefined.
        WriteSample(std::isnan(input[i]) ? 0 : input[i], output + i * bytesPerSample, bytesPerSample);
    }
    return count;
}

int ClampToInt(double x, int low, int high) {
    // Clamps before the cast, which is undefined for values outside the range of int. The fraction
    // is cut off towards zero.
    return static_cast<int>(std::clamp<double>(x, low, high));
}

} // namespace mivo
