/*
 * Builds the text of an FFmpeg filter graph node by node and keeps a balance for each link label,
 * by which Finish rejects a graph with loose ends. A finished description can be appended to
 * another, with its outer labels renamed to fit. The path functions escape file names for use as
 * filter options.
 */
#include "media/convert/video/filter_graph_desc.h"

#include <algorithm>

extern "C" {
#include <libavutil/error.h>
}

namespace mivo {
namespace {

using Labels = MCFilterGraphDesc::Labels;

// Reading a label adds 1 and writing it takes 1 away, so a link with both its ends comes to 0.
void CountLinks(std::map<std::string, int>& balance, const Labels& read, const Labels& written) {
    for (const std::string& label : read) {
        ++balance[label];
    }
    for (const std::string& label : written) {
        --balance[label];
    }
}

std::string Bracketed(const Labels& labels) {
    std::string text;
    for (const std::string& label : labels) {
        text += '[' + label + ']';
    }
    return text;
}

/// Renames in one pass, so that a new name is never taken for an old one.
std::string RenameLabels(std::string_view text, const std::map<std::string, std::string>& names) {
    std::string result;
    while (!text.empty()) {
        // The names include their brackets, so [a] never matches the start of [ab].
        const auto name = std::ranges::find_if(names, [&](const auto& entry) { return text.starts_with(entry.first); });
        const bool found = name != names.end();
        result += found ? std::string_view(name->second) : text.substr(0, 1);
        text.remove_prefix(found ? name->first.size() : 1);
    }
    return result;
}

} // namespace

void MCFilterGraphDesc::AddNode(const Labels& nodeInputs, std::string_view filter, const Options& options,
                                const Labels& nodeOutputs) {
    CountLinks(labels, nodeInputs, nodeOutputs);
    text += Bracketed(nodeInputs);
    text += filter;
    char separator = '=';
    for (const auto& [key, value] : options) {
        // The first option follows '=' and the later ones ':', as in scale=w=640:h=360. An empty
        // key gives a bare positional value.
        text += std::exchange(separator, ':');
        if (!key.empty()) {
            text += key + '=';
        }
        text += value;
    }
    text += Bracketed(nodeOutputs) + ';';
}

int MCFilterGraphDesc::Finish(const Labels& graphInputs, const Labels& graphOutputs, std::string& graphText) {
    if (labels.empty()) {
        graphText.clear();
        inputs.clear();
        outputs.clear();
        return 0;
    }
    // Seen from outside, the graph's outputs are read and its inputs written, hence the swapped
    // order. A node [in]scale[out] leaves in at 1 and out at -1, and this brings both to 0.
    CountLinks(labels, graphOutputs, graphInputs);
    if (std::ranges::any_of(labels, [](const auto& label) { return label.second != 0; })) {
        return AVERROR(EINVAL);
    }
    // Only the copy loses the last semicolon; the member text keeps it, so that Append can join
    // texts directly.
    graphText = text.substr(0, text.size() - 1);
    inputs = graphInputs;
    outputs = graphOutputs;
    return 0;
}

bool MCFilterGraphDesc::Append(const Labels& newInputs, const MCFilterGraphDesc& other, const Labels& newOutputs) {
    // The other's inputs and outputs are filled in by its Finish, which therefore has to come
    // first.
    if (other.text.empty() || other.inputs.size() != newInputs.size() || other.outputs.size() != newOutputs.size()) {
        return false;
    }
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i < newInputs.size(); ++i) {
        names[Bracketed({other.inputs[i]})] = Bracketed({newInputs[i]});
    }
    for (std::size_t i = 0; i < newOutputs.size(); ++i) {
        names[Bracketed({other.outputs[i]})] = Bracketed({newOutputs[i]});
    }
    // Only the outer links are counted, as Finish has balanced the inner ones. Inner labels keep
    // their names and must differ from those used here.
    CountLinks(labels, newInputs, newOutputs);
    text += RenameLabels(other.text, names);
    return true;
}

std::string EscapeSubtitlePath(std::string_view path) {
    std::string escaped;
    for (const char c : path) {
        // A bare colon would end the option's value: C:\a.srt becomes C\:\\a.srt.
        if (c == ':' || c == '\\' || c == '\'') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// Escapes for two parsers: the graph's takes off the quotes, and the option's then resolves the
// backslashes. The name it's becomes 'it\'\''s'.
std::string EscapeMoviePath(std::string_view path) {
    std::string quoted = "'";
    for (const char c : EscapeSubtitlePath(path)) {
        // Nothing escapes an apostrophe inside quotes: close them, write it, and open them again.
        quoted += c == '\'' ? std::string_view(R"('\'')") : std::string_view(&c, 1);
    }
    return quoted + '\'';
}

} // namespace mivo
