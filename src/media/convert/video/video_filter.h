#pragma once

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
}

#include "media/convert/video/subtitle_source.h"

namespace mivo {

using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FreeByAddress<avfilter_graph_free>>;

/// Makes a graph with the entry and the exit that suit its user's formats. The graph owns both filters.
class IVideoFilterInit {
public:
    virtual int InitVideoFilter(FilterGraphPtr& graph, AVFilterContext*& source, AVFilterContext*& sink) = 0;

protected:
    ~IVideoFilterInit() = default;
};

/// A video filter graph, with the subtitles that are burnt in at its entry. Results are 0 or AVERROR values.
class MCVideoFilter {
public:
    /// Makes the graph, for pictures of that size and time base.
    int Init(IVideoFilterInit& filterInit, PictureSize size, AVRational timeBase);

    /// Burns in the best subtitle stream of the file. `size` and `aspect` are those of the decoded pictures.
    int AddSubtitles(const std::string& path, PictureSize size, AVRational aspect);

    /// Whether the graph is built and takes frames.
    bool IsReady() const { return ready_; }
    /// The picture size after the steps added so far.
    PictureSize Size() const { return size_; }

    /// Moves the picture into the graph, and feeds the bitmap subtitles up to its time.
    int AddFrame(AVFrame& frame);
    /// No more frames will come, so the filters give up those they hold back.
    int EndInput();
    /// The next filtered picture, with its time in `timeBase`.
    int TakeFrame(AVFrame& frame, AVRational timeBase);

protected:
    MCVideoFilter() = default;
    ~MCVideoFilter() = default;

    FilterGraphPtr graph_;
    AVFilterContext* sink_ = nullptr;
    /// Where the further steps start from: the source, or the last burn-in.
    AVFilterContext* lastFilter_ = nullptr;
    PictureSize size_;
    bool ready_ = false;

private:
    int AddTextSubtitles(const std::string& path);
    int AddBitmapSubtitles(std::unique_ptr<MCSubtitleSource> source, PictureSize canvasSize);
    /// Creates a filter whose first input is the output of `end`, unless that is null, and makes it the new `end`.
    int Chain(AVFilterContext*& end, const char* filter, const char* name, const std::string& arguments);

    AVFilterContext* source_ = nullptr;
    AVRational timeBase_{1, 90000};
    std::vector<std::unique_ptr<MCSubtitleSource>> subtitleInputs_;
    int subtitleCount_ = 0;
};

/// The arguments of a "buffer" filter.
std::string BufferSourceArguments(PictureSize size, AVPixelFormat format, AVRational timeBase, AVRational aspect);

/// The ratio of width to height as displayed. A sample aspect that is not positive counts as square.
AVRational DisplayAspect(PictureSize size, AVRational sampleAspect);

/// The box that holds a picture turned by `degrees`.
PictureSize RotatedSize(PictureSize size, double degrees);

} // namespace mivo
