/*
 * Builds the entry of a filter graph, where subtitles are burnt in, and moves pictures through the
 * finished graph. Init gets the graph and its two ends from the caller, and each AddSubtitles
 * moves lastFilter_ on to the new burn-in. Text goes to FFmpeg's own filter, while bitmaps get a
 * second input that AddFrame and EndInput serve along with the main one. TakeFrame reads the
 * results from the sink.
 */
#include "media/convert/video/video_filter.h"

#include <cmath>
#include <numbers>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "foundation/text/format.h"
#include "media/convert/video/filter_graph_desc.h"
#include "media/probe/stream_util.h"

namespace mivo {

int MCVideoFilter::Init(IVideoFilterInit& filterInit, PictureSize size, AVRational timeBase) {
    size_ = size;
    timeBase_ = timeBase;
    const int result = filterInit.InitVideoFilter(graph_, source_, sink_);
    lastFilter_ = source_;
    return result;
}

// The file is opened here to learn the kind of its subtitles; for text the source is then dropped,
// as the filter reads the file itself.
int MCVideoFilter::AddSubtitles(const std::string& path, PictureSize size, AVRational aspect) {
    if (!graph_) {
        return 0;
    }
    auto source = std::make_unique<MCSubtitleSource>();
    int result = source->Open(path);
    if (result < 0) {
        return result;
    }
    if (IsBitmapSubtitleSource(*source)) {
        const AVRational display = DisplayAspect(size, aspect);
        // The canvas has square pixels. Pictures of 720x576 with a sample aspect of 16:15 are
        // shown as 4:3, so the canvas is 768x576 and is later scaled to the picture's 720x576.
        const auto width = static_cast<int>(std::int64_t{size.height} * display.num / display.den);
        result = AddBitmapSubtitles(std::move(source), {width, size.height});
    } else {
        result = AddTextSubtitles(path);
    }
    // The count ends the filters' names, so a second burn-in gets "overlay1" beside "overlay0".
    ++subtitleCount_;
    return result;
}

int MCVideoFilter::AddTextSubtitles(const std::string& path) {
    return Chain(lastFilter_, "subtitles", "subtitles", "filename=" + EscapeSubtitlePath(FileUrl(path)));
}

// Adds a side branch of buffer and scaler, which joins the main chain at the overlay's second
// input.
int MCVideoFilter::AddBitmapSubtitles(std::unique_ptr<MCSubtitleSource> source, PictureSize canvasSize) {
    AVFilterContext* canvas = nullptr;
    int result =
        Chain(canvas, "buffer", "in", BufferSourceArguments(canvasSize, AV_PIX_FMT_BGRA, kMicroseconds, {0, 1}));
    if (result >= 0) {
        // Must come before the scaler is chained: `canvas` still points to the buffer filter here,
        // and that is the one to be fed.
        result = source->StartPainting(canvasSize, canvas);
    }
    if (result >= 0) {
        result = Chain(canvas, "scale", "scale", FormatString("%d:%d", size_.width, size_.height));
    }
    if (result >= 0) {
        result = Chain(lastFilter_, "overlay", "overlay", "0:0");
    }
    if (result >= 0) {
        result = avfilter_link(canvas, 0, lastFilter_, 1);
    }
    if (result >= 0) {
        // Kept only when the whole branch is linked, since AddFrame feeds each source in this
        // list.
        subtitleInputs_.push_back(std::move(source));
    }
    return result;
}

int MCVideoFilter::Chain(AVFilterContext*& end, const char* filter, const char* name, const std::string& arguments) {
    const AVFilter* type = avfilter_get_by_name(filter);
    if (type == nullptr) {
        return AVERROR_FILTER_NOT_FOUND;
    }
    AVFilterContext* created = nullptr;
    int result = avfilter_graph_create_filter(&created, type, (name + std::to_string(subtitleCount_)).c_str(),
                                              arguments.c_str(), nullptr, graph_.get());
    // A buffer filter has no input, so its chain starts with a null `end`. On failure `end` keeps
    // its old value, and the graph owns whatever was created.
    if (result >= 0 && end != nullptr) {
        result = avfilter_link(end, 0, created, 0);
    }
    if (result >= 0) {
        end = created;
    }
    return result;
}

int MCVideoFilter::AddFrame(AVFrame& frame) {
    // Rounded down, so that the canvas is never later than the frame that it is meant for.
    const std::int64_t time = av_rescale_q_rnd(frame.pts, timeBase_, kMicroseconds, AV_ROUND_DOWN);
    int result = av_buffersrc_add_frame(source_, &frame);
    for (const auto& input : subtitleInputs_) {
        result = result < 0 ? result : input->Feed(time);
    }
    return result;
}

// The subtitle inputs are ended too, or an overlay could go on waiting for its second input.
int MCVideoFilter::EndInput() {
    int result = av_buffersrc_add_frame(source_, nullptr);
    for (const auto& input : subtitleInputs_) {
        result = result < 0 ? result : input->EndFeeding();
    }
    return result;
}

int MCVideoFilter::TakeFrame(AVFrame& frame, AVRational timeBase) {
    const int result = av_buffersink_get_frame_flags(sink_, &frame, 0);
    if (result < 0) {
        return result;
    }
    // Filters may change the time base, so the sink's is used and not the one given to Init.
    frame.pts = RescaleTime(frame.pts, av_buffersink_get_time_base(sink_), timeBase);
    return 0;
}

std::string BufferSourceArguments(PictureSize size, AVPixelFormat format, AVRational timeBase, AVRational aspect) {
    return FormatString("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", size.width, size.height,
                        format, timeBase.num, timeBase.den, aspect.num, aspect.den);
}

AVRational DisplayAspect(PictureSize size, AVRational sampleAspect) {
    return av_mul_q(IsPositive(sampleAspect) ? sampleAspect : AVRational{1, 1}, {size.width, size.height});
}

// The absolute values keep the box positive for any angle. At 90 degrees 1920x1080 becomes
// 1080x1920; at 45 degrees both sides are 0.7071 * 3000, cut to 2121.
PictureSize RotatedSize(PictureSize size, double degrees) {
    const double radians = degrees / 180 * std::numbers::pi;
    const double cosine = std::abs(std::cos(radians));
    const double sine = std::abs(std::sin(radians));
    return {static_cast<int>(cosine * size.width + sine * size.height),
            static_cast<int>(sine * size.width + cosine * size.height)};
}

} // namespace mivo
