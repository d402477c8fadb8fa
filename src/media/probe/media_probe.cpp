/*
 * Opens a media file with the demuxer and turns what FFmpeg reports about the container and its
 * streams into one MCMedia. Open stores the demuxer and the path as members, and BuildMedia reads
 * both, so it runs only after InitDeMuxer has succeeded. BuildMedia takes the container's figures,
 * passes the streams to AddStream, and gives up if none is usable. Only then does CompleteFigures
 * turn to MediaInfo for what is still missing or implausible.
 */
#include "media/probe/media_probe.h"

#include <algorithm>

#include "foundation/text/format.h"
#include "foundation/text/strings.h"
#include "media/catalogue/codec_capabilities.h"
#include "media/catalogue/media_strings.h"
#include "media/probe/demuxer.h"
#include "media/probe/media_info.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

constexpr int kBitsPerKilobit = 1000;

// An unset duration leaves RescaleTime as AV_NOPTS_VALUE, which is negative, so the clamp makes it
// 0. 441000 ticks of 1/44100 s become 10000 ms and then 10.0.
double SecondsOf(const AVStream& stream) {
    const std::int64_t milliseconds = RescaleTime(stream.duration, stream.time_base, kMilliseconds);
    return static_cast<double>(std::max<std::int64_t>(milliseconds, 0)) / 1000;
}

MCStreamTags TagsOf(const AVStream& stream) {
    MCStreamTags tags;
    ForEachEntry(stream.metadata, [&](const char* key, const char* value) { tags[key] = value; });
    return tags;
}

MCAudioStreamInfo DescribeAudio(const AVStream& stream) {
    const AVCodecParameters& codec = *stream.codecpar;
    return {.duration = SecondsOf(stream),
            .sampleRate = codec.sample_rate,
            .bitsPerRawSample = codec.bits_per_raw_sample,
            .channels = codec.ch_layout.nb_channels,
            .bitRate = static_cast<double>(codec.bit_rate) / kBitsPerKilobit,
            .codecId = codec.codec_id,
            .tags = TagsOf(stream),
            .timeBase = stream.time_base,
            .streamIndex = stream.index,
            .codecName = avcodec_get_name(codec.codec_id)};
}

// An estimate from duration and rate, not a count of packets: 10 s at 30000/1001 give 299.7, cut
// to 299. An unknown duration or rate gives 0.
std::int64_t CountFrames(const AVStream& stream) {
    const AVRational rate = stream.r_frame_rate;
    const double frames = IsPositive(rate) ? SecondsOf(stream) / rate.den * rate.num : 0;
    // Casting a double that is too large for the integer would be undefined, so such a count
    // becomes 0.
    return frames < static_cast<double>(INT64_MAX) ? static_cast<std::int64_t>(frames) : 0;
}

// The bit rate is divided as an integer: anything below 1000 bit/s becomes 0, which
// CompleteFigures takes as missing.
MCVideoStreamInfo DescribeVideo(AVFormatContext& context, AVStream& stream) {
    const AVCodecParameters& codec = *stream.codecpar;
    MCVideoStreamInfo info{.codecName = MediaUtf8ToWide(avcodec_get_name(codec.codec_id)),
                           .sizeText = FormatWString(L"%dx%d", codec.width, codec.height),
                           .frameCount = CountFrames(stream),
                           .frameRate = FixFrameRate(&stream, av_guess_frame_rate(&context, &stream, nullptr)),
                           .width = codec.width,
                           .height = codec.height,
                           .duration = SecondsOf(stream),
                           .bitRate = codec.bit_rate / kBitsPerKilobit,
                           .sampleAspectRatio = codec.sample_aspect_ratio,
                           .tags = TagsOf(stream),
                           .timeBase = stream.time_base,
                           .codecId = codec.codec_id,
                           .streamIndex = stream.index};
    // The angle replaces a "rotate" tag from the stream, as text such as "90.000000". An angle of
    // 0 leaves the tags as they were.
    if (const double rotation = GetStreamRotation(&stream); rotation != 0) {
        info.tags["rotate"] = FormatString("%f", rotation);
    }
    return info;
}

void AddStream(MCMedia& media, const MCDeMuxerBase& demuxer, AVStream& stream) {
    const AVCodecParameters& codec = *stream.codecpar;
    if (codec.codec_type == AVMEDIA_TYPE_AUDIO) {
        media.hasAudio = true;
        // BuildMedia has merged the container's tags by now, so a sound stream's tag wins over the
        // container's of the same name, and a later sound stream's over an earlier one's.
        media.metadata.FromDictionary(stream.metadata, true);
        media.audioStreams.push_back(DescribeAudio(stream));
        // The demuxer's choice is recognised by its address, so `stream` must be the context's own
        // object. CompleteFigures corrects `media.audio` alone; the entry in `audioStreams` keeps
        // FFmpeg's figures.
        if (&stream == demuxer.GetStream(AVMEDIA_TYPE_AUDIO)) {
            media.audio = media.audioStreams.back();
        }
    } else if (codec.codec_type == AVMEDIA_TYPE_VIDEO) {
        media.hasVideo = true;
        media.videoStreams.push_back(DescribeVideo(*demuxer.Context(), stream));
        if (&stream == demuxer.GetStream(AVMEDIA_TYPE_VIDEO)) {
            media.video = media.videoStreams.back();
        }
    } else if (codec.codec_type == AVMEDIA_TYPE_SUBTITLE) {
        media.hasSubtitle = true;
        media.subtitleStreams.push_back(
            {avcodec_get_name(codec.codec_id), codec.codec_id, stream.index, TagsOf(stream)});
    }
}

/// Asks MediaInfo for the figures that FFmpeg lacks, and for a stream's bit rate that exceeds the whole file's.
/// Each question parses the file anew, so none is asked about a stream that isn't there.
void CompleteFigures(MCMedia& media, std::int64_t fileBitRate) {
    // The extra bit per second leaves room for rounding. In a file of 128000 bit/s, a stream of
    // 128 kbit/s passes and one of 129 is doubtful. If the file's rate is 0, a stream's 128 kbit/s
    // is doubtful too.
    const auto isDoubtful = [&](double kilobits) {
        return kilobits <= 0 || kilobits * kBitsPerKilobit >= static_cast<double>(fileBitRate) + 1;
    };
    if (media.hasAudio && isDoubtful(media.audio.bitRate)) {
        const double bitRate = MediaInfoGetAudioBitRate(media.path);
        // Without an answer from MediaInfo, FFmpeg's figure stays, even one that looked too high;
        // only a negative one becomes 0.
        media.audio.bitRate = bitRate > 0 ? bitRate : std::max(media.audio.bitRate, 0.0);
    }
    if (media.hasVideo && isDoubtful(static_cast<double>(media.video.bitRate))) {
        media.video.bitRate = MediaInfoGetVideoBitRate(media.path);
    }
    // MediaInfo's answer has replaced the video figure even if it was 0. The whole file's rate
    // then stands in, which counts the other streams as well.
    if (media.video.bitRate <= 0) {
        media.video.bitRate = fileBitRate / kBitsPerKilobit;
    }
    // An unset container duration is negative here, so it is caught too. The answer also replaces
    // both streams' durations, to keep the three in agreement.
    if (media.duration <= 0) {
        media.duration = media.audio.duration = media.video.duration = MediaInfoGetDuration(media.path);
    }
}

// Looks at the streams that the demuxer chose, not at the lists. Sound needs both a sample rate
// and channels, a picture both dimensions; a subtitle stream suffices by its presence.
bool HasUsableStream(const MCMedia& media) {
    return (media.audio.sampleRate != 0 && media.audio.channels != 0) ||
           (media.video.width != 0 && media.video.height != 0) || media.hasSubtitle;
}

} // namespace

MCMediaProbe::MCMediaProbe() = default;
// Defined here because the header only declares MCDeMuxerBase, and unique_ptr needs the complete
// type to delete it.
MCMediaProbe::~MCMediaProbe() = default;

std::unique_ptr<MCMedia> MCMediaProbe::Open(const char* utf8Path) {
    // Replaces the demuxer before the path is checked, so even a null path ends the previous one.
    // The demuxer gets a pointer to `keepRunning_`, which is declared before it and therefore
    // outlives it.
    demuxer_ = std::make_unique<MCDeMuxerBase>(&keepRunning_);
    if (utf8Path == nullptr) {
        return nullptr;
    }
    path_ = MediaUtf8ToWide(utf8Path);
    return demuxer_->InitDeMuxer(utf8Path) < 0 ? nullptr : BuildMedia();
}

std::unique_ptr<MCMedia> MCMediaProbe::BuildMedia() const {
    const AVFormatContext& context = *demuxer_->Context();
    auto media = std::make_unique<MCMedia>();
    media->path = path_;
    media->fileSize = MediaFileSize(path_);
    media->duration = static_cast<double>(context.duration) / AV_TIME_BASE;
    media->formatName = ChangeCase(MediaUtf8ToWide(context.iformat->name), kLowerCase);
    media->formatNames = SplitText(media->formatName, L",");
    media->metadata.SetFormatNames(context.iformat->name);
    media->metadata.FromDictionary(context.metadata, true);
    for (AVStream* stream : StreamsOf(context)) {
        AddStream(*media, *demuxer_, *stream);
    }
    // Checked before CompleteFigures, so that no file is parsed by MediaInfo only to be rejected.
    if (!HasUsableStream(*media)) {
        return nullptr;
    }
    CompleteFigures(*media, context.bit_rate);
    return media;
}

} // namespace mivo
