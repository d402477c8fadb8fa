#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/rational.h>
}

#include "media/probe/metadata.h"

namespace mivo {

/// A stream's own tags, exactly as FFmpeg gives them.
using MCStreamTags = std::map<std::string, std::string>;

struct MCAudioStreamInfo {
    /// Seconds; 0 when unknown.
    double duration = 0;
    int sampleRate = 0;
    int bitsPerRawSample = 0;
    int channels = 0;
    /// kbit/s.
    double bitRate = 0;
    AVCodecID codecId = AV_CODEC_ID_NONE;
    MCStreamTags tags;
    AVRational timeBase{};
    int streamIndex = -1;
    std::string codecName;
};

struct MCVideoStreamInfo {
    std::wstring codecName;
    /// Like "1920x1080".
    std::wstring sizeText;
    /// Worked out from the duration and the base frame rate; 0 when either is unknown.
    std::int64_t frameCount = 0;
    AVRational frameRate{};
    int width = 0;
    int height = 0;
    /// Seconds; 0 when unknown.
    double duration = 0;
    /// kbit/s.
    std::int64_t bitRate = 0;
    AVRational sampleAspectRatio{};
    /// Holds the angle under "rotate" when the stream is rotated.
    MCStreamTags tags;
    AVRational timeBase{};
    AVCodecID codecId = AV_CODEC_ID_NONE;
    int streamIndex = -1;
};

struct MCSubtitleStreamInfo {
    std::string codecName;
    AVCodecID codecId = AV_CODEC_ID_NONE;
    int streamIndex = -1;
    MCStreamTags tags;
};

/// What the probe found out about one file.
struct MCMedia {
    /// The container's tags, overridden by those of its audio streams.
    MCMetadata metadata;
    std::wstring path;
    /// The demuxer's comma-separated short names, and the same one by one.
    std::wstring formatName;
    std::vector<std::wstring> formatNames;
    /// Seconds.
    double duration = -1;
    std::int64_t fileSize = 0;
    /// A cover picture counts as video.
    bool hasVideo = false;
    bool hasAudio = false;
    bool hasSubtitle = false;
    /// The main streams.
    MCAudioStreamInfo audio;
    MCVideoStreamInfo video;
    std::vector<MCAudioStreamInfo> audioStreams;
    std::vector<MCVideoStreamInfo> videoStreams;
    std::vector<MCSubtitleStreamInfo> subtitleStreams;
};

} // namespace mivo
