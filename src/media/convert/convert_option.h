#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/avutil.h>
}

#include "media/catalogue/ae_arg_holder.h"
#include "media/convert/video/filter_param.h"
#include "media/probe/metadata.h"

namespace mivo {

/// A table with one entry for each of FFmpeg's media types, which the engine calls kinds.
template <class T>
using PerKind = std::array<T, AVMEDIA_TYPE_NB>;

/// What a caller can ask to have done to the sound.
struct MCSoundOption {
    /// An audio file that is mixed in, over and over, between two sample positions of the source. UTF-8.
    std::string mixFilePath;
    std::int64_t mixStart = 0;
    std::int64_t mixEnd = INT64_MAX;
    double mixVolume = 1.0;
    double volumeRatio = 1.0;
    std::vector<MCEffectEntry> effects;
};

/// The effects and filters of a conversion.
struct MCFilterOption : MCSoundOption, MCPictureOption {
    /// Of sound and picture alike.
    double speed = 1.0;
    /// Re-encode the video even when nothing else asks for it.
    bool videoFlag = false;
    bool reverse = false;
    /// Give a GIF a palette made for it, rather than the fixed one.
    bool gifPal8Select = true;
};

/// Describes one conversion. With the defaults and the source's own extension it is a tag rewrite, which copies
/// the audio or fails.
struct MCConvertOption {
    using EncoderOptions = std::map<std::string, std::string>;

    /// FFmpeg's short name, such as "ipod"; empty goes by the destination's extension.
    std::string muxerName;
    /// Try the hardware video encoders first.
    bool useHardwareEncoder = true;
    bool keepVideo = true;
    bool keepAudio = true;
    bool keepSubtitles = true;
    /// Paint the subtitles into the picture. That also happens when the container can't carry them.
    bool burnInSubtitles = false;
    /// Copy a stream that nothing changes, rather than re-encode it.
    bool allowStreamCopy = true;

    /// bit/s; 0 leaves it to the encoder.
    std::int64_t videoBitRate = 0;
    /// 1 high, 2 medium, 3 low; 0 leaves it to the bit rate.
    int videoQuality = 2;
    /// The source's displayed size unless both are positive.
    int width = -1;
    int height = -1;

    /// For both, 0 leaves it to the encoder.
    int flacCompressionLevel = -1;
    int vorbisQuality = 0;
    /// kbit/s; chosen from the sample rate unless positive.
    double audioBitRate = -1.0;
    /// The source's unless positive.
    int sampleRate = -1;
    int channels = -1;

    /// The share of the source's video frames to keep.
    double frameRateScale = 1.0;
    /// The source's tags fill in those that are missing here.
    MCMetadata tags;
    MCFilterOption filter;
    /// The number of packets between two progress reports.
    int progressInterval = 1;
    /// When false, a copied packet that the muxer refuses is left out. A full disk still fails.
    bool stopOnCopyWriteError = true;
    /// Make the earliest stream start at 0, and close jumps in the times.
    bool shiftToZero = true;

    /// None means the container's default codec.
    PerKind<AVCodecID> codecIds{};
    /// Negative means the source's best stream of the kind.
    PerKind<int> streamIndexes{-1, -1, -1, -1, -1};
    EncoderOptions videoEncoderOptions;
    EncoderOptions audioEncoderOptions;
    /// A fixed output frame rate, unless a part of it is 0.
    AVRational frameRate{0, 1};
    /// Insert silence where the source's sound jumps ahead by more than a tenth of a second.
    bool fillAudioGaps = false;
};

} // namespace mivo
