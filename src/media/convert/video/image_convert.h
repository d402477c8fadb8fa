#pragma once

#include <cstdint>
#include <memory>

#include "media/convert/frame_convert.h"
#include "media/convert/video/filter_param.h"
#include "media/convert/video/video_filter_plus.h"

namespace mivo {

/// The video stage between decoder and encoder.
class MCIImageConvert : public IFrameConvert {};

/// Runs pictures through the filter graph that the settings describe, and repeats pictures across gaps so that the
/// encoder gets a constant frame rate.
class MCImageConvertBase final : public MCIImageConvert, private IVideoFilterInit {
public:
    explicit MCImageConvertBase(MCVideoFilterParam param) : param_(std::move(param)) {}

    int InitConvert(const AVCodecContext& decoder, const AVCodecContext& encoder, std::int64_t startTime) override;
    /// A frame without a time is dropped. One of another size, format, aspect or interlacing rebuilds the graph.
    int SendFrameConvert(AVFrame& frame) override;
    int GetFrameConvert(AVFrame& frame) override;
    int ResetConvert() override;

private:
    /// What a graph is built for.
    struct Picture {
        PictureSize size;
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
        int aspectNum = 0;
        int aspectDen = 1;
        bool interlaced = false;

        AVRational Aspect() const { return {aspectNum, aspectDen}; }
        bool operator==(const Picture&) const = default;
    };

    int InitVideoFilter(FilterGraphPtr& graph, AVFilterContext*& source, AVFilterContext*& sink) override;
    int ConfigureFilter();
    int AddSteps();
    void AddAdjustments();
    int AddSubtitles(const std::string& path);
    int AddOverlay();
    /// `sizeUnknown`: a filter of the caller's may have changed the size unseen.
    void AddScaling(bool sizeUnknown);

    int NextFrame(AVFrame& frame);
    std::int64_t SlotOf(const AVFrame& frame) const;

    MCVideoFilterParam param_;
    Picture in_;
    AVRational inFrameRate_{0, 1};
    AVRational inTimeBase_{0, 1};
    PictureSize outSize_;
    AVPixelFormat outPixFmt_ = AV_PIX_FMT_NONE;
    AVRational outFrameRate_{0, 1};
    AVRational outTimeBase_{0, 1};
    /// The picture last handed out and the next one from the graph. Both outlive a rebuild.
    FramePtr lastFrame_ = MakeFrame();
    FramePtr pendingFrame_ = MakeFrame();
    std::unique_ptr<MCVideoFilterPlus> filter_;
    bool inputEnded_ = false;
    /// The graph wants no more pictures, as when an extra filter trims the video.
    bool graphEnded_ = false;
};

} // namespace mivo
