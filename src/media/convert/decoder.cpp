/*
 * Turns packets into timed frames or subtitles, with a queue in front of FFmpeg's decoder.
 * SendPacket queues a packet and, for sound and picture, feeds the decoder until it is full;
 * ReceiveFrame feeds it again before taking a frame. Subtitle packets wait in the queue until they
 * are asked for. An empty packet starts the draining, and when the end is reached the decoder is
 * flushed so that it can take packets again.
 */
#include "media/convert/decoder.h"

#include <algorithm>

#include "media/probe/stream_util.h"

namespace mivo {
namespace {

/// After so many bad frames in a row a draining codec counts as drained.
constexpr int kMaxDrainErrors = 64;

// Text subtitles have no size of their own, so only bitmaps are refused for a width or height of
// 0.
bool CanBeShown(const AVSubtitleRect* rect) {
    return (rect->w != 0 && rect->h != 0) || rect->type == SUBTITLE_ASS;
}

} // namespace

int MCDeCoderBase::InitDeCoder(const AVCodecParameters& parameters, AVRational timeBase, Dictionary options) {
    const int result = OpenDecoder(parameters, timeBase, context_, options.Address());
    return result < 0 ? error_.SetError(result, "MCDeCoderBase::InitDeCoder") : 0;
}

int MCDeCoderBase::SendPacket(AVPacket& packet) {
    if (aborted_) {
        return AVERROR_EXIT;
    }
    // The new entry starts out blank. For an empty input it stays so, and a blank packet is what
    // tells the codec to drain.
    waiting_.push_back(MakePacket());
    if (packet.data == nullptr || packet.size == 0) {
        draining_ = true;
    } else {
        av_packet_move_ref(waiting_.back().get(), &packet);
    }
    return context_->codec_type == AVMEDIA_TYPE_SUBTITLE ? 0 : SendWaitingPackets();
}

int MCDeCoderBase::SendWaitingPackets() {
    int result = 0;
    while (!waiting_.empty()) {
        result = avcodec_send_packet(context_.get(), waiting_.front().get());
        // The decoder is full until a frame is taken out. The packet stays at the front, so the
        // order holds and the next call retries it; a packet refused for another reason is
        // dropped.
        if (result == AVERROR(EAGAIN)) {
            return 0;
        }
        waiting_.pop_front();
    }
    return result;
}

int MCDeCoderBase::ReceiveFrame(AVFrame& frame, Subtitle& subtitle) {
    const bool isSubtitle = context_->codec_type == AVMEDIA_TYPE_SUBTITLE;
    const int result = isSubtitle ? ReceiveSubtitle(subtitle) : ReceiveVideoOrAudio(frame);
    if (result == AVERROR_EOF) {
        FlushDecoder();
    }
    return result;
}

int MCDeCoderBase::ReceiveVideoOrAudio(AVFrame& frame) {
    int result = 0;
    int errors = 0;
    // No further packet will come to a draining codec, so a bad frame must not hide the good ones behind it.
    do {
        SendWaitingPackets();
        result = avcodec_receive_frame(context_.get(), &frame);
    } while (draining_ && IsFailure(result) && ++errors < kMaxDrainErrors);
    if (result < 0) {
        return draining_ ? AVERROR_EOF : result;
    }
    if (context_->codec_type == AVMEDIA_TYPE_AUDIO) {
        StampAudio(frame);
    } else if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
        frame.pts = frame.best_effort_timestamp;
    } else if (frame.pkt_dts != AV_NOPTS_VALUE) {
        frame.pts = frame.pkt_dts;
    }
    return 0;
}

void MCDeCoderBase::StampAudio(AVFrame& frame) {
    // Times are counted in samples from here on. A frame without a time follows the last one:
    // after 1024 samples at 4800 it gets 5824, or 2912 if the rate has halved meanwhile.
    const AVRational clock{1, frame.sample_rate};
    frame.pts = frame.pts != AV_NOPTS_VALUE ? av_rescale_q(frame.pts, context_->pkt_timebase, clock)
                                            : av_rescale_q(nextAudioTime_, audioClock_, clock);
    frame.best_effort_timestamp = frame.pts;
    nextAudioTime_ = av_sat_add64(frame.pts, frame.nb_samples);
    audioClock_ = clock;
}

int MCDeCoderBase::ReceiveSubtitle(Subtitle& subtitle) {
    while (!waiting_.empty()) {
        Subtitle decoded;
        if (!DecodeSubtitle(decoded)) {
            continue;
        }
        // Subtitles are handed out one behind, since one with an unknown end lasts until the next
        // begins: starts at 2000000 and 3500000 microseconds give 1500 ms. The first exchange
        // yields an empty subtitle, so the loop goes on.
        subtitle = std::exchange(heldSubtitle_, std::move(decoded));
        if (subtitle.HasTime()) {
            if (subtitle->end_display_time == Subtitle::kUnknownEnd) {
                subtitle->end_display_time = static_cast<std::uint32_t>(av_rescale_q(
                    std::max<std::int64_t>(heldSubtitle_->pts - subtitle->pts, 0), kMicroseconds, kMilliseconds));
            }
            return 0;
        }
    }
    if (!draining_) {
        return AVERROR(EAGAIN);
    }
    // At the end nothing follows the held subtitle, so it is released as it is; the next call
    // finds none and reports the end.
    subtitle = std::exchange(heldSubtitle_, {});
    return subtitle.HasTime() ? 0 : AVERROR_EOF;
}

bool MCDeCoderBase::DecodeSubtitle(Subtitle& subtitle) {
    const PacketPtr packet = std::move(waiting_.front());
    waiting_.pop_front();
    int decoded = 0;
    if (packet->size == 0 || avcodec_decode_subtitle2(context_.get(), subtitle.Get(), &decoded, packet.get()) < 0 ||
        decoded == 0) {
        return false;
    }
    if (!subtitle.HasTime()) {
        subtitle->pts = RescaleTime(packet->pts, context_->pkt_timebase, kMicroseconds);
    }
    // A subtitle without any rectangles passes too, and its time still ends the one before it.
    return subtitle.HasTime() && std::ranges::all_of(subtitle.Rects(), CanBeShown);
}

void MCDeCoderBase::FlushDecoder() {
    draining_ = false;
    waiting_.clear();
    avcodec_flush_buffers(context_.get());
}

} // namespace mivo
