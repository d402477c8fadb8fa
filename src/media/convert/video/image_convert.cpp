/*
 * Sends decoded pictures through an FFmpeg filter graph and spaces the results at the output frame
 * rate. InitConvert records the settings of both codecs and builds the graph; SendFrameConvert
 * builds it anew when a picture differs from in_. Feeding and taking are separate: GetFrameConvert
 * pulls through NextFrame, and ResetConvert starts the final drain. lastFrame_ and pendingFrame_
 * carry the timing across rebuilds, while inputEnded_ and graphEnded_ decide whether an empty
 * graph means waiting or the end.
 */
#include "media/convert/video/image_convert.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/opt.h>
}

#include "foundation/text/format.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

/// The corner positions of the overlay image, with a margin of a tenth of its height or of its width.
struct Corners {
    std::string_view topLeft;
    std::string_view bottomRight;
};
// An image scaled to a height of 100 keeps 10 pixels from the edges.
constexpr Corners kCornersByHeight{"overlay_h/10:overlay_h/10",
                                   "main_w-overlay_w-overlay_h/10:main_h-overlay_h-overlay_h/10"};
constexpr Corners kCornersByWidth{"overlay_w/10:overlay_w/10",
                                  "main_w-overlay_w-overlay_w/10:main_h-overlay_h-overlay_w/10"};
constexpr std::string_view kCentre = "(main_w-overlay_w)/2:(main_h-overlay_h)/2";

// Judged by the buffer, because a frame can have a time without a picture: InitConvert sets pts on
// frames that may be empty.
bool HasPicture(const AVFrame& frame) {
    return frame.buf[0] != nullptr;
}

} // namespace

int MCImageConvertBase::InitConvert(const AVCodecContext& decoder, const AVCodecContext& encoder,
                                    std::int64_t startTime) {
    // Must come before outTimeBase_ is overwritten below, as the old value is the unit that this
    // time was counted in.
    lastFrame_->pts = RescaleTime(lastFrame_->pts, outTimeBase_, encoder.time_base);
    // NextFrame takes the pts of a still empty lastFrame_ as the start of the output.
    if (startTime != kKeepTime) {
        lastFrame_->pts = pendingFrame_->pts = startTime;
    }
    in_.size = {decoder.width, decoder.height};
    // Only an assumption until pictures arrive; one in another format makes SendFrameConvert
    // rebuild the graph.
    in_.format = decoder.pix_fmt == AV_PIX_FMT_NONE ? AV_PIX_FMT_YUV420P : decoder.pix_fmt;
    in_.aspectNum = decoder.sample_aspect_ratio.num;
    in_.aspectDen = decoder.sample_aspect_ratio.den;
    inFrameRate_ = decoder.framerate;
    inTimeBase_ = decoder.pkt_timebase;
    outSize_ = {encoder.width, encoder.height};
    outPixFmt_ = encoder.pix_fmt;
    // Without a frame rate, a time base of 1/25 counts as 25 frames a second.
    outFrameRate_ = IsPositive(encoder.framerate) ? encoder.framerate : av_inv_q(encoder.time_base);
    outTimeBase_ = encoder.time_base;
    // A new graph takes input again after the old one was drained; but not when the graph itself ended the video.
    inputEnded_ = false;
    return ConfigureFilter();
}

int MCImageConvertBase::SendFrameConvert(AVFrame& frame) {
    if (frame.pts == AV_NOPTS_VALUE || graphEnded_) {
        av_frame_unref(&frame);
        return AVERROR(EAGAIN);
    }
    const Picture picture{{frame.width, frame.height},
                          static_cast<AVPixelFormat>(frame.format),
                          frame.sample_aspect_ratio.num,
                          frame.sample_aspect_ratio.den,
                          frame.interlaced_frame != 0};
    // A frame without a buffer has nothing to compare. in_ is updated first because
    // ConfigureFilter reads the new properties from it.
    if (HasPicture(frame) && picture != in_) {
        in_ = picture;
        if (const int result = ConfigureFilter(); result < 0) {
            return result;
        }
    }
    if (!filter_ || !filter_->IsReady()) {
        return AVERROR(EINVAL);
    }
    return error_.Check(filter_->AddFrame(frame), "MCImageConvertBase::SendFrameConvert");
}

int MCImageConvertBase::GetFrameConvert(AVFrame& frame) {
    // av_frame_ref in NextFrame needs an empty target, or the old buffers would leak.
    av_frame_unref(&frame);
    const int result = filter_ && filter_->IsReady() ? NextFrame(frame) : AVERROR(EINVAL);
    if (result == AVERROR_EOF && !inputEnded_) {
        // The other streams go on, so this must not start the final flush.
        graphEnded_ = true;
        return AVERROR(EAGAIN);
    }
    // Once the input has ended, waiting brings nothing more, so EAGAIN becomes the end of the
    // stream.
    return error_.Check(result == AVERROR(EAGAIN) && inputEnded_ ? AVERROR_EOF : result,
                        "MCImageConvertBase::GetFrameConvert");
}

int MCImageConvertBase::ResetConvert() {
    // From here on GetFrameConvert passes the graph's EOF on as the real end.
    inputEnded_ = true;
    return error_.Check(filter_ ? filter_->EndInput() : AVERROR(EINVAL), "MCImageConvertBase::ResetConvert");
}

// Fills gaps between the slots of the output rate. With the last picture in slot 3 and the pending
// one in slot 6, the last goes out again for slots 4 and 5, and the third call hands out the
// pending one. Nothing is dropped: a picture that falls into the slot of the last one still goes
// out, with its own time.
int MCImageConvertBase::NextFrame(AVFrame& frame) {
    if (!HasPicture(*pendingFrame_)) {
        if (const int result = filter_->TakeFrame(*pendingFrame_, outTimeBase_); result < 0) {
            return result;
        }
    }
    if (!HasPicture(*lastFrame_)) {
        // The first picture also fills the time before it.
        const std::int64_t start = lastFrame_->pts == AV_NOPTS_VALUE ? 0 : lastFrame_->pts;
        if (const int result = av_frame_ref(lastFrame_.get(), pendingFrame_.get()); result < 0) {
            return result;
        }
        lastFrame_->pts = start;
    }
    const std::int64_t nextSlot = SlotOf(*lastFrame_) + 1;
    if (SlotOf(*pendingFrame_) > nextSlot) {
        // At 25 frames a second and a time base of 1/1000, slot 4 gets the time 160.
        lastFrame_->pts = av_rescale_q(nextSlot, av_inv_q(outFrameRate_), outTimeBase_);
    } else {
        // Moving onto a frame that still holds buffers would leak them. The move empties
        // pendingFrame_, so the next call asks the graph again.
        av_frame_unref(lastFrame_.get());
        av_frame_move_ref(lastFrame_.get(), pendingFrame_.get());
    }
    return av_frame_ref(&frame, lastFrame_.get());
}

// Rounds to the nearest slot: a time of 130 in 1/1000 at 25 frames a second is 3.25, so slot 3.
std::int64_t MCImageConvertBase::SlotOf(const AVFrame& frame) const {
    if (frame.pts == AV_NOPTS_VALUE) {
        return 0;
    }
    return std::llrint(static_cast<double>(frame.pts) * av_q2d(outTimeBase_) * av_q2d(outFrameRate_));
}

int MCImageConvertBase::InitVideoFilter(FilterGraphPtr& graph, AVFilterContext*& source, AVFilterContext*& sink) {
    // Owned here until each step has succeeded; a failure frees the graph with its filters and
    // leaves `graph` as it was.
    FilterGraphPtr created(avfilter_graph_alloc());
    if (!created) {
        return AVERROR(ENOMEM);
    }
    std::string arguments = BufferSourceArguments(in_.size, in_.format, inTimeBase_, in_.Aspect());
    if (IsPositive(inFrameRate_)) {
        arguments += FormatString(":frame_rate=%d/%d", inFrameRate_.num, inFrameRate_.den);
    }
    if (param_.usePalette) {
        // These options reach the scalers that libavfilter inserts by itself to convert formats.
        av_opt_set(created.get(), "scale_sws_opts", "flags=bilinear", 0);
    }
    int result = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "bufferh", arguments.c_str(),
                                              nullptr, created.get());
    if (result >= 0) {
        result = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "buffersinkh", nullptr,
                                              nullptr, created.get());
    }
    if (result >= 0) {
        // A list of one format makes the graph deliver what the encoder takes. The option belongs
        // to the sink's private data, hence the search in children.
        result = av_opt_set_bin(sink, "pix_fmts", reinterpret_cast<const std::uint8_t*>(&outPixFmt_), sizeof outPixFmt_,
                                AV_OPT_SEARCH_CHILDREN);
    }
    if (result >= 0) {
        graph = std::move(created);
    }
    return result;
}

// Init calls back into InitVideoFilter for the two ends, AddSteps adds what lies between, and
// Build comes last. filter_ stays set after a failure, which is why its users test IsReady as
// well.
int MCImageConvertBase::ConfigureFilter() {
    filter_ = std::make_unique<MCVideoFilterPlus>();
    int result = filter_->Init(*this, in_.size, inTimeBase_);
    if (result >= 0) {
        result = AddSteps();
    }
    if (result >= 0 && filter_->Build() == nullptr) {
        result = AVERROR_UNKNOWN;
    }
    return result < 0 ? error_.SetError(result, "MCImageConvertBase::ConfigureFilter") : 0;
}

int MCImageConvertBase::AddSteps() {
    if (in_.interlaced) {
        filter_->AddDeinterlace();
    }
    if (const int result = AddSubtitles(param_.subtitlePath); result < 0) {
        return result;
    }
    // Both burn-ins lie at the graph's entry, so they are sized before any rotation.
    if (const int result = AddSubtitles(param_.subtitlePath2); result < 0) {
        return result;
    }
    AddAdjustments();
    // A description that doesn't take the one picture of the chain and give one back is left out.
    const bool extraFilters = filter_->AddDescription(param_.extraFilters);
    // Comes after rotation and crop, since the overlay is measured against the picture size
    // reached so far.
    if (const int result = param_.overlayEnabled ? AddOverlay() : 0; result < 0) {
        return result;
    }
    AddScaling(extraFilters);
    // The palette follows the scaling, so it works on the picture in its output size.
    if (param_.usePalette) {
        filter_->AddPalette(param_.paletteImagePath);
    }
    return 0;
}

void MCImageConvertBase::AddAdjustments() {
    if (param_.BalancesColor()) {
        filter_->AddColorBalance(param_.balanceRed, param_.balanceGreen, param_.balanceBlue);
    }
    if (param_.AdjustsPicture()) {
        filter_->AddEq(param_.contrast, param_.brightness, param_.saturation);
    }
    // The crop is added after the rotation, so its rectangle counts in the turned picture.
    filter_->AddRotation(param_.rotation + param_.extraRotation);
    if (param_.Crops()) {
        filter_->AddCrop(param_.cropWidth, param_.cropHeight, param_.cropX, param_.cropY);
    }
    if (param_.speed != 1.0) {
        filter_->AddSpeed(param_.speed);
    }
}

int MCImageConvertBase::AddSubtitles(const std::string& path) {
    return path.empty() ? 0 : filter_->AddSubtitles(path, in_.size, in_.Aspect());
}

// On a 1920x1080 picture the image gets a height of 108. In centred mode an image of 2000x100
// would then be 2160 wide, so it gets 576 * 100 / 2000 = 28 lines instead, and its margins follow
// the width.
int MCImageConvertBase::AddOverlay() {
    const PictureSize picture = filter_->Size();
    const bool centred = param_.overlayMode != 0;
    std::int64_t height = picture.height / 10;
    Corners corners = kCornersByHeight;
    if (centred) {
        // The image's proportions place it, and without them there is nothing to go by.
        if (param_.overlayImageWidth <= 0 || param_.overlayImageHeight <= 0) {
            return AVERROR(EINVAL);
        }
        if (param_.overlayImageWidth * height / param_.overlayImageHeight + height / 10 > picture.width) {
            // Too wide: it gets three tenths of the width.
            height = std::int64_t{picture.width} * 3 / 10 * param_.overlayImageHeight / param_.overlayImageWidth;
            corners = kCornersByWidth;
        }
    }
    // To the scaler a height of 0 means the image's own.
    const int imageHeight = std::max(static_cast<int>(height), 1);
    filter_->AddOverlayImage(param_.overlayImagePath, imageHeight, corners.topLeft);
    filter_->AddOverlayImage(param_.overlayImagePath, imageHeight, corners.bottomRight);
    if (centred) {
        filter_->AddOverlayImage(param_.overlayImagePath, imageHeight, kCentre);
    }
    return 0;
}

// Fits by height first, then by width. A 4:3 picture in 1920x1080 becomes 1440x1080 with 240 black
// columns on each side. A 16:9 picture in 1080x1920 would be 3412 wide, so it becomes 1080x608
// with 656 black lines above and below.
void MCImageConvertBase::AddScaling(bool sizeUnknown) {
    const bool square = in_.aspectNum == 0 || in_.aspectNum == in_.aspectDen;
    if (filter_->Size() == outSize_ && square && !sizeUnknown) {
        return;
    }
    const AVRational display = DisplayAspect(filter_->Size(), in_.Aspect());
    // The last case is reached only with an unknown size: the scaler then guarantees the output
    // size, but no borders are worked out from a size that may be wrong.
    if (!param_.keepAspect || !IsPositive(display) || (filter_->Size() == outSize_ && square)) {
        filter_->AddScale(outSize_.width, outSize_.height);
        return;
    }
    // Clearing the lowest bit keeps the size even, which suits formats with halved chroma.
    std::int64_t width = av_rescale(outSize_.height, display.num, display.den) & ~1;
    std::int64_t height = outSize_.height;
    if (width > outSize_.width) {
        width = outSize_.width;
        height = av_rescale(outSize_.width, display.den, display.num) & ~1;
    }
    // For a very thin picture the even size can be 0, which the scaler would not take literally.
    const PictureSize fitted{std::max(static_cast<int>(width), 1), std::max(static_cast<int>(height), 1)};
    filter_->AddScale(fitted.width, fitted.height);
    filter_->AddPad(outSize_.width, outSize_.height, (outSize_.width - fitted.width) / 2,
                    (outSize_.height - fitted.height) / 2);
}

} // namespace mivo
