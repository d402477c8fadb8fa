#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

/// Makes and judges files of any kind with the ffmpeg and ffprobe commands. A failed command throws.
namespace mivo::test {

/// Runs ffmpeg with options that are separated by blanks, then with `more`. Returns its standard output.
std::string Ffmpeg(std::string_view options, const Arguments& more);

/// Makes a file from ffmpeg's inputs and output options, and returns its path.
std::filesystem::path MakeMedia(const std::filesystem::path& file, std::string_view options,
                                const Arguments& more = {});

/// The values of ffprobe's `entries`, such as "stream=width,height": a line for each stream that `streams` selects,
/// with commas between the values and no line end after the last.
std::string ProbeEntries(const std::filesystem::path& file, const std::string& entries,
                         const std::string& streams = "");

/// A decoded video frame.
struct Picture {
    struct Color {
        int red = 0;
        int green = 0;
        int blue = 0;
    };

    int width = 0;
    int height = 0;
    std::string rgb;

    Color At(int x, int y) const;
    /// The pixels that are nearer to white than to black.
    int BrightPixels() const;
};

/// Every frame of the first video stream, none repeated or dropped.
std::vector<Picture> DecodePictures(const std::filesystem::path& file);

} // namespace mivo::test
