/*
 * Reverses the samples of a frame when it is pushed, and its place and time when it is popped,
 * while keeping a running count of the buffer bytes held.
 */
#include "media/convert/hooks/frame_list.h"

#include <algorithm>

#include "media/probe/stream_util.h"

namespace mivo {
namespace {

std::size_t BytesOf(const AVFrame& frame) {
    std::size_t bytes = 0;
    for (const AVBufferRef* buffer : frame.buf) {
        bytes += buffer != nullptr ? buffer->size : 0;
    }
    return bytes;
}

int ReverseSamples(AVFrame& frame) {
    if (const int result = av_frame_make_writable(&frame); result < 0) {
        return result;
    }
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const int planes = av_sample_fmt_is_planar(format) != 0 ? channels : 1;
    // What a plane holds for one instant.
    const std::ptrdiff_t step = av_get_bytes_per_sample(format) * channels / planes;
    for (std::uint8_t* plane : std::span(frame.extended_data, planes)) {
        // Whole steps are swapped, so interleaved 16-bit stereo moves 4 bytes at a time and left
        // and right keep their places.
        std::uint8_t* back = plane + (frame.nb_samples - 1) * step;
        for (std::uint8_t* front = plane; front < back; front += step, back -= step) {
            std::swap_ranges(front, front + step, back);
        }
    }
    return 0;
}

} // namespace

int MCFrameList::Push(AVFrame& frame) {
    if (const int result = frame.nb_samples > 0 ? ReverseSamples(frame) : 0; result < 0) {
        return result;
    }
    largestTime_ = std::max(largestTime_, frame.pts);
    bytes_ += BytesOf(frame);
    av_frame_move_ref(frames_.emplace_back(MakeFrame()).get(), &frame);
    return 0;
}

int MCFrameList::Pop(AVFrame& frame) {
    if (frames_.empty()) {
        return AVERROR_EOF;
    }
    av_frame_unref(&frame);
    av_frame_move_ref(&frame, frames_.back().get());
    frames_.pop_back();
    // Measured after the move, when `frame` owns the buffers that Push() counted.
    bytes_ -= BytesOf(frame);
    // Pushed times 0, 40 and 80 come back as 0 for the last frame, then 40, then 80.
    frame.pts = av_sat_sub64(largestTime_, frame.pts);
    return 0;
}

// Leaves largestTime_ alone, so frames pushed later are still counted back from the same point.
void MCFrameList::Clear() {
    frames_.clear();
    bytes_ = 0;
}

} // namespace mivo
