/*
 * Decodes bitmap subtitles and supplies them as transparent pictures to a buffer filter, in step
 * with the video. Open finds the stream, StartPainting sets up decoder and canvas, Feed is then
 * called with rising times, and EndFeeding closes the input. canvas_ holds the current or next
 * subtitle and blank_ fills the gaps; Feed sends references to either, cut into pieces with their
 * own times.
 */
#include "media/convert/video/subtitle_source.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavfilter/buffersrc.h>
}

namespace mivo {
namespace {

/// The overlay holds video frames back until it gets the next canvas, so none may stand for long.
constexpr std::int64_t kLongestPiece = AV_TIME_BASE;

std::int64_t EndOf(const AVFrame& canvas) {
    return canvas.pts + canvas.pkt_duration;
}

// A rectangle that doesn't fit is left out whole, not clipped. Pixels are replaced, not blended,
// so a later rectangle covers an earlier one.
void Paint(const AVSubtitleRect& rect, AVFrame& canvas) {
    if (rect.type != SUBTITLE_BITMAP) {
        av_log(nullptr, AV_LOG_WARNING, "sub2video: non-bitmap subtitle\n");
        return;
    }
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.w > canvas.width || rect.y + rect.h > canvas.height) {
        av_log(nullptr, AV_LOG_WARNING, "sub2video: rectangle (%d %d %d %d) overflowing %d %d\n", rect.x, rect.y,
               rect.w, rect.h, canvas.width, canvas.height);
        return;
    }
    const auto* palette = reinterpret_cast<const std::uint32_t*>(rect.data[1]);
    for (std::ptrdiff_t y = 0; y < rect.h; ++y) {
        const std::uint8_t* indexes = rect.data[0] + y * rect.linesize[0];
        // linesize counts bytes, but rect.x is added after the cast and so counts pixels of four
        // bytes.
        auto* pixels = reinterpret_cast<std::uint32_t*>(canvas.data[0] + (rect.y + y) * canvas.linesize[0]) + rect.x;
        std::transform(indexes, indexes + rect.w, pixels, [&](std::uint8_t index) { return palette[index]; });
    }
}

} // namespace

int MCSubtitleSource::Open(const std::string& path) {
    if (const int result = demuxer_.InitDeMuxer(path.c_str()); result < 0) {
        return result;
    }
    stream_ = demuxer_.GetStream(AVMEDIA_TYPE_SUBTITLE);
    // An unknown start time is AV_NOPTS_VALUE, the lowest 64-bit number, so it becomes 0 like any
    // negative one.
    startOffset_ = std::max<std::int64_t>(demuxer_.Context()->start_time, 0);
    return stream_ != nullptr ? 0 : AVERROR_STREAM_NOT_FOUND;
}

int MCSubtitleSource::StartPainting(PictureSize canvasSize, AVFilterContext* input) {
    if (const int result = decoder_.InitDeCoder(*stream_->codecpar, stream_->time_base); result < 0) {
        return result;
    }
    // IsBitmapSubtitleSource also lets through codecs that are neither text nor bitmap; they are
    // turned away here.
    if (!HasCodecProperty(stream_->codecpar->codec_id, AV_CODEC_PROP_BITMAP_SUB)) {
        return AVERROR_FILTER_NOT_FOUND;
    }
    canvasSize_ = canvasSize;
    input_ = input;
    return RenderSubtitle(canvasSize, Subtitle(), *blank_);
}

int MCSubtitleSource::Feed(std::int64_t time) {
    if (time < fedUntil_) {
        return 0;
    }
    // Subtitles that are already over at `time` are skipped. At the end of the file canvas_ keeps
    // an outdated subtitle, so ended_ must be tested before it is used.
    while (!ended_ && (canvas_->pts == AV_NOPTS_VALUE || EndOf(*canvas_) <= time)) {
        const int result = PaintNextSubtitle();
        ended_ = result == AVERROR_EOF;
        if (result < 0 && !ended_) {
            return result;
        }
    }
    const bool showing = !ended_ && canvas_->pts <= time;
    fedUntil_ = time + kLongestPiece;
    if (!ended_) {
        fedUntil_ = std::min(fedUntil_, showing ? EndOf(*canvas_) : canvas_->pts);
    }
    // The clone shares the pixels but has its own times, and the buffer filter takes over its
    // reference. canvas_ and blank_ stay intact for later pieces.
    const FramePtr piece(av_frame_clone(showing ? canvas_.get() : blank_.get()));
    if (!piece) {
        return AVERROR(ENOMEM);
    }
    piece->pts = time;
    piece->pkt_duration = fedUntil_ - time;
    return av_buffersrc_add_frame(input_, piece.get());
}

int MCSubtitleSource::EndFeeding() {
    // A null frame marks the end of this input, so the overlay stops waiting for canvases.
    return av_buffersrc_add_frame(input_, nullptr);
}

// Gives one subtitle per call. After the end of the file, calls go on draining the decoder until
// it has none left, and only then return AVERROR_EOF.
int MCSubtitleSource::PaintNextSubtitle() {
    const PacketPtr packet = MakePacket();
    const FramePtr unused = MakeFrame();
    Subtitle subtitle;
    for (;;) {
        const int read = demuxer_.GetStreamPacket(*packet);
        if (read < 0 && read != AVERROR_EOF) {
            return read;
        }
        if (read == 0 && packet->stream_index != stream_->index) {
            continue;
        }
        // At the end of the file the packet is empty, which makes the decoder give up the subtitle it holds.
        decoder_.SendPacket(*packet);
        if (decoder_.ReceiveFrame(*unused, subtitle) == 0) {
            subtitle->pts -= startOffset_;
            return RenderSubtitle(canvasSize_, subtitle, *canvas_);
        }
        if (read == AVERROR_EOF) {
            return read;
        }
    }
}

bool IsBitmapSubtitleSource(const MCSubtitleSource& source) {
    return !HasCodecProperty(source.Stream().codecpar->codec_id, AV_CODEC_PROP_TEXT_SUB);
}

int RenderSubtitle(PictureSize canvasSize, const Subtitle& subtitle, AVFrame& canvas) {
    // The fresh buffer matters: pieces sent earlier may still refer to the old one, which must not
    // be painted over. The unref also clears size and format, so they are set again before the
    // allocation.
    av_frame_unref(&canvas);
    canvas.width = canvasSize.width;
    canvas.height = canvasSize.height;
    canvas.format = AV_PIX_FMT_BGRA;
    if (const int result = av_frame_get_buffer(&canvas, 0); result < 0) {
        return result;
    }
    // Zero in the alpha byte makes the canvas transparent. The line size may include padding, so
    // it is used rather than the width.
    std::memset(canvas.data[0], 0, static_cast<std::size_t>(canvas.linesize[0]) * canvas.height);
    for (const AVSubtitleRect* rect : subtitle.Rects()) {
        Paint(*rect, canvas);
    }
    canvas.pts = subtitle->pts;
    canvas.pkt_duration = av_rescale_q(subtitle.Milliseconds(), kMilliseconds, kMicroseconds);
    return 0;
}

} // namespace mivo
