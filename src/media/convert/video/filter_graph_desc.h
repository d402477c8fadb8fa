#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mivo {

/// A filter graph in FFmpeg's text syntax, collected node by node.
struct MCFilterGraphDesc {
    using Labels = std::vector<std::string>;
    /// Keys and values, in order. A value with an empty key is written bare.
    using Options = std::vector<std::pair<std::string, std::string>>;

    /// For each link label, the nodes that read it less the nodes that write it.
    std::map<std::string, int> labels;
    /// The nodes, each ending with ";".
    std::string text;
    /// The open ends of a finished description.
    Labels inputs;
    Labels outputs;

    void AddNode(const Labels& nodeInputs, std::string_view filter, const Options& options, const Labels& nodeOutputs);

    /// Names the open ends and gives the text to parse. AVERROR(EINVAL) when any other label is left open.
    int Finish(const Labels& graphInputs, const Labels& graphOutputs, std::string& graphText);

    /// Inserts a finished description with its open ends renamed. False, and nothing changes, when it is empty or
    /// has another number of ends.
    bool Append(const Labels& newInputs, const MCFilterGraphDesc& other, const Labels& newOutputs);
};

/// Escapes a path as the value of a filter's option.
std::string EscapeSubtitlePath(std::string_view path);

/// The same for an option inside a graph's text, which FFmpeg unescapes twice.
std::string EscapeMoviePath(std::string_view path);

} // namespace mivo
