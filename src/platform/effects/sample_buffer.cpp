/*
 * Allocates sample planes, copies samples and translates between the library's sample formats and
 * FFmpeg's. Both enumerations use the same numbers, so translating is a range check and a cast,
 * and copying is left to FFmpeg.
 */
#include "platform/effects/sample_buffer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mivo::RAE {

// The formats are numbered as FFmpeg's are.
static_assert(int{AE_SMPL_S16} == int{AV_SAMPLE_FMT_S16} && int{AE_SMPL_FLTP} == int{AV_SAMPLE_FMT_FLTP} &&
              int{AE_SMPL_S64P} == int{AV_SAMPLE_FMT_S64P});

// A value outside U8 to S64P becomes AE_SMPL_NONE, so a format built from it fails
// AEFormat::IsComplete.
AESmplFmt __FffmtToAefmt(AVSampleFormat format) {
    return format >= AV_SAMPLE_FMT_U8 && format <= AV_SAMPLE_FMT_S64P ? static_cast<AESmplFmt>(format) : AE_SMPL_NONE;
}

AVSampleFormat __aefmtToFFfmt(AESmplFmt format) {
    return format >= AE_SMPL_U8 && format <= AE_SMPL_S64P ? static_cast<AVSampleFormat>(format) : AV_SAMPLE_FMT_NONE;
}

AEFormat FormatOf(const AVFrame& frame) {
    return {__FffmtToAefmt(static_cast<AVSampleFormat>(frame.format)), frame.ch_layout.nb_channels, frame.sample_rate};
}

AEFormat FormatOf(const AVCodecContext& codec) {
    return {__FffmtToAefmt(codec.sample_fmt), codec.ch_layout.nb_channels, codec.sample_rate};
}

SmplBuf::SmplBuf(int channels, int samples, AESmplFmt format) : capacity_(samples) {
    // FFmpeg's vector code takes its fast path only for aligned planes.
    constexpr std::size_t kAlignment = 64;
    const AVSampleFormat sampleFormat = __aefmtToFFfmt(format);
    const std::size_t planes = av_sample_fmt_is_planar(sampleFormat) ? channels : 1;
    // Bytes in one plane: 441 stereo samples take 441 * 4 * 2 / 2 = 1764 as FLTP, rounded up to
    // 1792 below, and 3528 in the single plane of FLT, rounded up to 3584.
    const std::size_t used =
        static_cast<std::size_t>(samples) * av_get_bytes_per_sample(sampleFormat) * channels / planes;
    const std::size_t planeSize = (used + kAlignment - 1) / kAlignment * kAlignment;

    // The spare 64 bytes let std::align move the start forward to an aligned address. The planes
    // point into this vector, so it must not be resized afterwards.
    bytes_.resize(planes * planeSize + kAlignment);
    void* start = bytes_.data();
    std::size_t space = bytes_.size();
    std::align(kAlignment, planes * planeSize, start, space);
    for (std::size_t plane = 0; plane < planes; ++plane) {
        planes_.push_back(static_cast<std::uint8_t*>(start) + plane * planeSize);
    }
}

SmplBufPtr __newSmplBuf(int channels, int samples, AESmplFmt format) {
    return std::make_unique<SmplBuf>(channels, samples, format);
}

void __releaseSmplBuf(SmplBufPtr& buffer) {
    buffer.reset();
}

// Offsets and count are in samples per channel. The source comes first here, but av_samples_copy
// wants the destination first.
void __CopySmplBuf(int channels, AESmplFmt format, int sourceOffset, int count, const std::uint8_t* const* source,
                   int destinationOffset, std::uint8_t* const* destination) {
    av_samples_copy(const_cast<std::uint8_t**>(destination), const_cast<std::uint8_t* const*>(source),
                    destinationOffset, sourceOffset, count, channels, __aefmtToFFfmt(format));
}

} // namespace mivo::RAE
