/*
 * Runs ffprobe and ffmpeg as child processes and exchanges text and sound with them over their
 * standard streams. Probe() parses ffprobe's key=value lines, Decode() takes an AU stream and puts
 * its samples into this machine's byte order, and Encode() feeds raw samples to ffmpeg's input.
 */
#include "support/sound_file.h"

#include <endian.h>

#include <algorithm>
#include <sstream>

#include "support/process.h"

namespace mivo::test {
namespace {

// The explicit protocol keeps ffmpeg from taking a colon in the path for the end of a protocol's
// name, or a leading dash for an option.
std::string Url(const std::filesystem::path& file) {
    return "file:" + file.string();
}

} // namespace

FileFacts Probe(const std::filesystem::path& file) {
    constexpr std::string_view kTagPrefix = "tag:";
    std::istringstream lines(RunCommand(
        {"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
         "stream=codec_name,sample_rate,channels,bit_rate:stream_tags:format=format_name,duration:format_tags", "-of",
         "default=noprint_wrappers=1", Url(file)}));
    FileFacts facts;
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(lines, line);) {
        // Only the first equals sign splits, so "TAG:Title=a=b" gives tags["title"] the value
        // "a=b". A tag that comes twice keeps its last value.
        const auto equals = line.find('=');
        std::string key = line.substr(0, equals);
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
        (key.starts_with(kTagPrefix) ? facts.tags[key.substr(kTagPrefix.size())] : fields[key]) =
            line.substr(equals + 1);
    }
    facts.container = fields["format_name"];
    facts.codec = fields["codec_name"];
    // These conversions give 0 for a field that is absent or that ffprobe prints as "N/A".
    facts.rate = std::atoi(fields["sample_rate"].c_str());
    facts.channels = std::atoi(fields["channels"].c_str());
    facts.bitRate = std::atol(fields["bit_rate"].c_str());
    facts.seconds = std::atof(fields["duration"].c_str());
    return facts;
}

Sound Decode(const std::filesystem::path& file) {
    // An AU stream is the samples behind a header of big-endian words, which saves a run of ffprobe.
    enum HeaderWord { kDataOffset = 1, kRate = 4, kChannels = 5 };
    std::string bytes = RunCommand(
        {"ffmpeg", "-nostdin", "-v", "error", "-i", Url(file), "-map", "0:a:0", "-c:a", "pcm_s16be", "-f", "au", "-"});
    const auto word = [&](HeaderWord index) {
        int value = 0;
        // The bytes must be unsigned, or those from 80 up would bring sign bits along: 00 00 BB 80
        // at bytes 16 to 19 is a rate of 48000.
        for (const unsigned char byte : bytes.substr(index * 4, 4)) {
            value = value << 8 | byte;
        }
        return value;
    };
    Sound sound = Sound::FromBytes(std::string_view(bytes).substr(word(kDataOffset)), word(kRate), word(kChannels));
    for (std::int16_t& sample : sound.samples) {
        sample = static_cast<std::int16_t>(be16toh(sample));
    }
    return sound;
}

void Encode(const Sound& sound, const std::filesystem::path& file, const std::vector<std::string>& options) {
    Arguments command{"ffmpeg", "-v",
                      "error",  "-y",
                      "-f",     "s16le",
                      "-ar",    std::to_string(sound.rate),
                      "-ac",    std::to_string(sound.channels),
                      "-i",     "-"};
    // What stands before -i describes the headerless input; the options come after it and so apply
    // to the output.
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(Url(file));
    RunCommand(command, {.input = sound.Bytes()});
}

} // namespace mivo::test
