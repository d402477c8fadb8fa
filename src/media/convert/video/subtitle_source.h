#pragma once

#include <cstdint>
#include <string>

#include "media/convert/decoder.h"
#include "media/probe/demuxer.h"
#include "media/probe/stream_util.h"

struct AVFilterContext;

namespace mivo {

struct PictureSize {
    int width = 0;
    int height = 0;

    bool operator==(const PictureSize&) const = default;
};

/// A file whose best subtitle stream is burnt into a video. Bitmap subtitles are decoded here and painted on a
/// transparent canvas, which an overlay filter puts on the picture.
class MCSubtitleSource {
public:
    /// AVERROR_STREAM_NOT_FOUND for a file without subtitles.
    int Open(const std::string& path);
    const AVStream& Stream() const { return *stream_; }

    /// Prepares to paint on a canvas of that size, and to feed it to the buffer filter `input`.
    int StartPainting(PictureSize canvasSize, AVFilterContext* input);

    /// Gives the overlay what is on screen at `time`, in microseconds, unless it has it already.
    int Feed(std::int64_t time);
    int EndFeeding();

private:
    int PaintNextSubtitle();

    MCDeMuxerBase demuxer_;
    MCDeCoderBase decoder_;
    const AVStream* stream_ = nullptr;
    std::int64_t startOffset_ = 0;
    PictureSize canvasSize_;
    AVFilterContext* input_ = nullptr;
    /// The current or next subtitle, shown from its pts for its pkt_duration.
    FramePtr canvas_ = MakeFrame();
    /// What is shown between subtitles.
    FramePtr blank_ = MakeFrame();
    std::int64_t fedUntil_ = INT64_MIN;
    bool ended_ = false;
};

/// False only for a codec that is known to be text.
bool IsBitmapSubtitleSource(const MCSubtitleSource& source);

/// Makes `canvas` a transparent BGRA picture with the subtitle on it, and gives it the subtitle's time and duration
/// in microseconds.
int RenderSubtitle(PictureSize canvasSize, const Subtitle& subtitle, AVFrame& canvas);

} // namespace mivo
