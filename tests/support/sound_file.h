#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/sound.h"

/// Judges files with the ffmpeg and ffprobe commands, never with the code under test. A file that they can't read
/// throws.
namespace mivo::test {

/// About a file and its first audio stream.
struct FileFacts {
    std::string container; ///< As ffprobe names it, such as "mov,mp4,m4a,3gp,3g2,mj2".
    std::string codec;
    int rate = 0;
    int channels = 0;
    long bitRate = 0; ///< Of the stream; 0 when it has none.
    double seconds = 0;
    /// Of the file and the stream, with keys in lower case.
    std::map<std::string, std::string> tags;
};

FileFacts Probe(const std::filesystem::path& file);

/// The first audio stream, at its own rate and with its own channels.
Sound Decode(const std::filesystem::path& file);

/// Writes a file in the format that its extension names. `options` are ffmpeg's, for the output.
void Encode(const Sound& sound, const std::filesystem::path& file, const std::vector<std::string>& options = {});

} // namespace mivo::test
