/*
 * Wraps FFmpeg calls so that their special results are dealt with in one place: unset times,
 * unknown codecs, missing frame rates and failed allocations.
 */
#include "media/probe/stream_util.h"

#include <new>

#include "media/catalogue/codec_capabilities.h"

namespace mivo {
namespace {

constexpr AVRational kFallbackFrameRate{25, 1};

// Turns FFmpeg's null into an exception before a smart pointer takes the handle, so callers of
// MakeFrame and MakePacket needn't test for null.
template <class Handle>
Handle* Allocated(Handle* handle) {
    if (handle == nullptr) {
        throw std::bad_alloc();
    }
    return handle;
}

} // namespace

std::int64_t RescaleTime(std::int64_t time, AVRational from, AVRational to) {
    return time == AV_NOPTS_VALUE ? time : av_rescale_q(time, from, to);
}

bool HasCodecProperty(AVCodecID codecId, int property) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codecId);
    return descriptor != nullptr && (descriptor->props & property) != 0;
}

AVRational SourceFrameRate(AVFormatContext& context, AVStream& stream) {
    const AVRational rate = FixFrameRate(&stream, av_guess_frame_rate(&context, &stream, nullptr));
    // A rate such as 0/1 is not positive and becomes 25/1, so callers can divide by the result.
    return IsPositive(rate) ? rate : kFallbackFrameRate;
}

FramePtr MakeFrame() {
    return FramePtr(Allocated(av_frame_alloc()));
}

PacketPtr MakePacket() {
    return PacketPtr(Allocated(av_packet_alloc()));
}

} // namespace mivo
