#pragma once

#include <string>
#include <string_view>

#include "media/convert/video/filter_graph_desc.h"
#include "media/convert/video/video_filter.h"

namespace mivo {

/// Collects the steps of a video filter chain as text, and builds them into the graph in one go. A step that FFmpeg
/// refuses shows only in Build().
class MCVideoFilterPlus final : public MCVideoFilter {
public:
    void AddDeinterlace();
    void AddColorBalance(double red, double green, double blue);
    void AddEq(double contrast, double brightness, double saturation);
    /// Clockwise.
    void AddRotation(double degrees);
    void AddCrop(int width, int height, int x, int y);
    void AddSpeed(double factor);
    /// `position` is the x and the y expression of the overlay filter, joined by a colon.
    void AddOverlayImage(const std::string& path, int height, std::string_view position);
    void AddScale(int width, int height);
    void AddPad(int width, int height, int x, int y);
    /// Maps the pictures to the palette in that image; with an empty path, each to a palette of its own.
    void AddPalette(const std::string& imagePath);
    /// Inserts a finished description at the end of the chain. False, and the chain is left as it was, unless it has
    /// one open input and one open output.
    bool AddDescription(const MCFilterGraphDesc& other);

    /// The configured graph, or null.
    AVFilterGraph* Build();

private:
    using Labels = MCFilterGraphDesc::Labels;
    using Options = MCFilterGraphDesc::Options;

    std::string NewLabel(std::string_view filter);
    /// Writes a node and returns the label of its output.
    std::string AddNode(const Labels& inputs, std::string_view filter, const Options& options);
    /// Writes a node at the end of the chain.
    void AddStep(std::string_view filter, const Options& options = {});
    std::string AddImage(const std::string& path);
    int Parse(const std::string& text);

    static constexpr char kInputLabel[] = "in";

    MCFilterGraphDesc desc_;
    std::string currentLabel_ = kInputLabel;
    int nodeCount_ = 0;
};

} // namespace mivo
