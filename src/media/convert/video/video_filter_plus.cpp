/*
 * Turns calls such as AddCrop or AddEq into a textual FFmpeg filter description, then parses that
 * text into the graph inherited from the base class. The Add methods append nodes to desc_, and
 * currentLabel_ names the output where the chain is open, so the order of calls is the order of
 * processing. Steps that change the picture dimensions also update size_, which a later rotation
 * starts from. Build() comes last: it closes the text, joins it between lastFilter_ and sink_, and
 * configures the result.
 */
#include "media/convert/video/video_filter_plus.h"

#include <cmath>

#include "foundation/text/format.h"

namespace mivo {
namespace {

constexpr char kExtraOutputLabel[] = "makerout";

/// A list of open pads, which the parser takes and replaces.
class OpenPads {
public:
    // The allocation zeroes the pad index and the next pointer, so this is a list of one entry for
    // pad 0. The name is duplicated with av_strdup because avfilter_inout_free releases it.
    OpenPads(const std::string& label, AVFilterContext* filter) : head_(avfilter_inout_alloc()) {
        if (head_ != nullptr) {
            head_->name = av_strdup(label.c_str());
            head_->filter_ctx = filter;
        }
    }
    // A copy would free the same list twice.
    OpenPads(const OpenPads&) = delete;
    OpenPads& operator=(const OpenPads&) = delete;
    // The parser stores the pads that are still open back through Address(), so this frees
    // whatever remains, after success and failure alike.
    ~OpenPads() { avfilter_inout_free(&head_); }

    AVFilterInOut** Address() { return &head_; }

private:
    AVFilterInOut* head_;
};

std::string Text(double value) {
    return FormatString("%g", value);
}

std::string Text(int value) {
    return std::to_string(value);
}

// The limit is exclusive: 89.5 counts as 90, but 91 does not.
bool IsAbout(double degrees, double angle) {
    return std::abs(degrees - angle) < 1;
}

} // namespace

void MCVideoFilterPlus::AddDeinterlace() {
    AddStep("yadif");
}

void MCVideoFilterPlus::AddColorBalance(double red, double green, double blue) {
    Options options;
    // Sets shadows, midtones and highlights of a channel to the same value: red alone gives the
    // options rs, rm and rh, and all three channels give nine.
    for (const auto& [channel, value] : {std::pair{'r', red}, {'g', green}, {'b', blue}}) {
        for (const char range : {'s', 'm', 'h'}) {
            options.emplace_back(std::string{channel, range}, Text(value));
        }
    }
    AddStep("colorbalance", options);
}

void MCVideoFilterPlus::AddEq(double contrast, double brightness, double saturation) {
    AddStep("eq", {{"contrast", Text(contrast)}, {"brightness", Text(brightness)}, {"saturation", Text(saturation)}});
}

void MCVideoFilterPlus::AddRotation(double degrees) {
    // Has to come before the steps, since the rotate filter below takes the new size_ as its
    // output canvas.
    size_ = RotatedSize(size_, degrees);
    if (IsAbout(degrees, 90)) {
        AddStep("transpose", {{"dir", "clock"}});
    } else if (IsAbout(degrees, 180)) {
        // Mirroring along both axes equals a half turn.
        AddStep("hflip");
        AddStep("vflip");
    } else if (IsAbout(degrees, 270)) {
        AddStep("transpose", {{"dir", "cclock"}});
    } else if (std::abs(degrees) > 1) {
        // Free angles, and negative ones such as -90, end up here, while anything within one
        // degree of zero adds no step. The filter wants radians and evaluates the expression
        // itself: 45 is written as "45.000000*PI/180".
        AddStep("rotate", {{"angle", FormatString("%f*PI/180", degrees)},
                           {"out_w", Text(size_.width)},
                           {"out_h", Text(size_.height)}});
    }
}

void MCVideoFilterPlus::AddCrop(int width, int height, int x, int y) {
    // Clears the lowest bit, so 1919 becomes 1918. Formats with subsampled chroma, such as 4:2:0,
    // share one chroma sample between neighbouring pixels and need even sizes.
    size_ = {width & ~1, height & ~1};
    AddStep("crop", {{"w", Text(size_.width)}, {"h", Text(size_.height)}, {"x", Text(x)}, {"y", Text(y)}});
}

void MCVideoFilterPlus::AddSpeed(double factor) {
    // Scales the timestamps by the reciprocal: a factor of 2 writes "0.500000*PTS", which halves
    // the times and doubles the speed. The factor must not be 0.
    AddStep("setpts", {{"", FormatString("%f*PTS", 1 / factor)}});
}

void MCVideoFilterPlus::AddOverlayImage(const std::string& path, int height, std::string_view position) {
    // The width -1 lets the scale filter derive it from the height and the aspect ratio of the
    // image.
    const std::string image = AddNode({AddImage(path)}, "scale", {{"w", "-1"}, {"h", Text(height)}});
    // Without a colon in `position`, the image stays in the top left corner.
    Options place = {{"x", "0"}, {"y", "0"}};
    if (const std::size_t colon = position.find(':'); colon != std::string_view::npos) {
        place[0].second = position.substr(0, colon);
        place[1].second = position.substr(colon + 1);
    }
    // Input order matters: the first is the background, the second is laid over it.
    currentLabel_ = AddNode({currentLabel_, image}, "overlay", place);
}

void MCVideoFilterPlus::AddScale(int width, int height) {
    size_ = {width, height};
    AddStep("scale", {{"w", Text(width)}, {"h", Text(height)}});
}

void MCVideoFilterPlus::AddPad(int width, int height, int x, int y) {
    size_ = {width, height};
    AddStep("pad", {{"w", Text(width)}, {"h", Text(height)}, {"x", Text(x)}, {"y", Text(y)}, {"color", "#000000"}});
}

void MCVideoFilterPlus::AddPalette(const std::string& imagePath) {
    if (!imagePath.empty()) {
        currentLabel_ = AddNode({currentLabel_, AddImage(imagePath)}, "paletteuse", {{"diff_mode", "rectangle"}});
        return;
    }
    // A labelled output can feed just one input, but the pictures are needed twice, once to
    // compute the palette and once to be mapped to it.
    const Labels copies = {NewLabel("split"), NewLabel("split")};
    desc_.AddNode({currentLabel_}, "split", {}, copies);
    // "single" computes a palette per picture, and without a reserved transparent entry all 256
    // colours are usable.
    const std::string palette =
        AddNode({copies[0]}, "palettegen", {{"stats_mode", "single"}, {"reserve_transparent", "0"}});
    // "new" makes paletteuse take up the fresh palette for each picture instead of keeping the
    // first.
    currentLabel_ = AddNode({copies[1], palette}, "paletteuse", {{"new", "1"}});
}

bool MCVideoFilterPlus::AddDescription(const MCFilterGraphDesc& other) {
    if (!desc_.Append({currentLabel_}, other, {kExtraOutputLabel})) {
        return false;
    }
    currentLabel_ = kExtraOutputLabel;
    return true;
}

AVFilterGraph* MCVideoFilterPlus::Build() {
    std::string text;
    if (!graph_ || desc_.Finish({kInputLabel}, {currentLabel_}, text) != 0) {
        return nullptr;
    }
    const unsigned before = graph_->nb_filters;
    // Without any steps there is nothing to parse, so the last filter is linked straight to the
    // sink.
    if ((text.empty() ? avfilter_link(lastFilter_, 0, sink_, 0) : Parse(text)) < 0) {
        return nullptr;
    }
    // Formats are negotiated in the order of this list, and the steps should have the first say.
    for (unsigned i = 0; i < graph_->nb_filters - before; ++i) {
        // Moves the parsed filters to the front in their own order. With 2 filters before and 3
        // parsed, [s k a b c] becomes [a b c k s].
        std::swap(graph_->filters[i], graph_->filters[before + i]);
    }
    ready_ = avfilter_graph_config(graph_.get(), nullptr) >= 0;
    // The pointer is borrowed; graph_ keeps the ownership.
    return ready_ ? graph_.get() : nullptr;
}

// The counter is shared by all filters, so two scale steps get different labels, for example
// "scale0" and "scale1".
std::string MCVideoFilterPlus::NewLabel(std::string_view filter) {
    return std::string(filter) + Text(nodeCount_++);
}

std::string MCVideoFilterPlus::AddNode(const Labels& inputs, std::string_view filter, const Options& options) {
    std::string label = NewLabel(filter);
    desc_.AddNode(inputs, filter, options, {label});
    return label;
}

void MCVideoFilterPlus::AddStep(std::string_view filter, const Options& options) {
    currentLabel_ = AddNode({currentLabel_}, filter, options);
}

std::string MCVideoFilterPlus::AddImage(const std::string& path) {
    // A movie node has no inputs because it reads the file itself. The path is escaped since
    // characters such as the colon have a meaning in filter descriptions.
    return AddNode({}, "movie", {{"filename", EscapeMoviePath(FileUrl(path))}});
}

// The names are seen from the existing graph: its open output, lastFilter_, feeds the label where
// the text begins, and its open input, sink_, takes the label where the text ends.
int MCVideoFilterPlus::Parse(const std::string& text) {
    OpenPads outputs(kInputLabel, lastFilter_);
    OpenPads inputs(currentLabel_, sink_);
    return avfilter_graph_parse_ptr(graph_.get(), text.c_str(), inputs.Address(), outputs.Address(), nullptr);
}

} // namespace mivo
