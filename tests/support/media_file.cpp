/*
 * Builds ffmpeg and ffprobe command lines and turns their output into text or pictures.
 * DecodePictures gets the frame size from ProbeEntries, as raw video carries none, and cuts
 * ffmpeg's output by it.
 */
#include "support/media_file.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace mivo::test {

// Quotes in `options` mean nothing, so an argument with blanks in it, such as a path, belongs in
// `more`.
std::string Ffmpeg(std::string_view options, const Arguments& more) {
    Arguments command = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    std::istringstream words{std::string(options)};
    command.insert(command.end(), std::istream_iterator<std::string>(words), {});
    command.insert(command.end(), more.begin(), more.end());
    return RunCommand(command);
}

std::filesystem::path MakeMedia(const std::filesystem::path& file, std::string_view options, const Arguments& more) {
    Arguments arguments = more;
    arguments.push_back(file);
    Ffmpeg(options, arguments);
    return file;
}

std::string ProbeEntries(const std::filesystem::path& file, const std::string& entries, const std::string& streams) {
    std::istringstream lines(RunCommand(
        {"ffprobe", "-v", "error", "-select_streams", streams, "-show_entries", entries, "-of", "csv=p=0", file}));
    std::string values;
    for (std::string line; std::getline(lines, line);) {
        // Side data shows as empty fields and lines.
        line.erase(line.find_last_not_of(',') + 1);
        values += values.empty() || line.empty() ? line : '\n' + line;
    }
    return values;
}

Picture::Color Picture::At(int x, int y) const {
    // Rows follow each other at three bytes a pixel: with a width of 4, (1, 2) starts at byte 27.
    const std::size_t pixel = (static_cast<std::size_t>(y) * width + x) * 3;
    const auto channel = [&](int index) -> int { return static_cast<unsigned char>(rgb.at(pixel + index)); };
    return {channel(0), channel(1), channel(2)};
}

int Picture::BrightPixels() const {
    int count = 0;
    for (std::size_t green = 1; green < rgb.size(); green += 3) {
        // Green alone stands for the brightness, as it adds the most to it; 128 is the first value
        // nearer to 255 than to 0.
        count += static_cast<unsigned char>(rgb[green]) >= 128 ? 1 : 0;
    }
    return count;
}

std::vector<Picture> DecodePictures(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    if (std::sscanf(ProbeEntries(file, "stream=width,height", "v:0").c_str(), "%d,%d", &width, &height) != 2) {
        throw std::runtime_error("no video in " + file.string());
    }
    // Without -noautorotate, a rotated video of 4x2 could come out as 2x4 and no longer fit the
    // size that ffprobe gave.
    const std::string bytes = Ffmpeg("-noautorotate -i", {file, "-map", "0:v:0", "-vsync", "passthrough", "-pix_fmt",
                                                          "rgb24", "-f", "rawvideo", "-"});
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
    std::vector<Picture> pictures;
    // An incomplete frame at the end is left out.
    for (std::size_t offset = 0; offset + size <= bytes.size(); offset += size) {
        pictures.push_back({width, height, bytes.substr(offset, size)});
    }
    return pictures;
}

} // namespace mivo::test
