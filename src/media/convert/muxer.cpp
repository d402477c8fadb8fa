/*
 * Drives an FFmpeg output context from its creation to the closed file. The calls go in a fixed
 * order: InitOutputFmt(), AddStream() for the streams, WriteHead(), the packets, then
 * WriteTrailer(). Before a context exists the steps that need one fail with EINVAL, and failures
 * pass through Record(), which keeps them for GetError(). Streams are bent to the container as
 * they are added, so callers go on with the values handed back.
 */
#include "media/convert/muxer.h"

#include <algorithm>
#include <string_view>

extern "C" {
#include <libavutil/avstring.h>
}

#include "media/catalogue/asf_tags.h"
#include "media/catalogue/audio_encoding.h"
#include "media/catalogue/codec_capabilities.h"
#include "media/catalogue/leading_tag.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

// 1 GiB, in bytes.
constexpr int kLargestPacket = 0x40000000;
constexpr int kHighestGifRate = 100;

/// Where our choice differs from FFmpeg's, by the muxer's whole list of extensions.
struct CodecOverride {
    // Compared as a whole with the muxer's own list, so "mp4" doesn't match a longer list that
    // merely contains it.
    std::string_view extensions;
    AVCodecID MCDefaultCodecs::*field;
    AVCodecID codec;
};

// A container may have several rows, one for each field it changes, as "webm" has for video, text
// subtitles and audio.
constexpr CodecOverride kOverrides[] = {
    {"avi", &MCDefaultCodecs::video, AV_CODEC_ID_H264},
    {"flv", &MCDefaultCodecs::video, AV_CODEC_ID_H264},
    {"wtv", &MCDefaultCodecs::video, AV_CODEC_ID_H264},
    {"rm,ra", &MCDefaultCodecs::video, AV_CODEC_ID_RV20},
    {"webm", &MCDefaultCodecs::video, AV_CODEC_ID_VP8},
    {"ogv", &MCDefaultCodecs::video, AV_CODEC_ID_VP8},
    {"asf,wmv,wma", &MCDefaultCodecs::video, AV_CODEC_ID_MPEG4},
    {"ts,m2t,m2ts,mts", &MCDefaultCodecs::video, AV_CODEC_ID_H264},
    {"mp4", &MCDefaultCodecs::textSubtitle, AV_CODEC_ID_MOV_TEXT},
    {"mkv", &MCDefaultCodecs::textSubtitle, AV_CODEC_ID_ASS},
    {"mov", &MCDefaultCodecs::textSubtitle, AV_CODEC_ID_MOV_TEXT},
    {"webm", &MCDefaultCodecs::textSubtitle, AV_CODEC_ID_WEBVTT},
    {"3gp", &MCDefaultCodecs::textSubtitle, AV_CODEC_ID_MOV_TEXT},
    {"mp4", &MCDefaultCodecs::bitmapSubtitle, AV_CODEC_ID_DVD_SUBTITLE},
    {"mkv", &MCDefaultCodecs::bitmapSubtitle, AV_CODEC_ID_DVD_SUBTITLE},
    {"mkv", &MCDefaultCodecs::audio, AV_CODEC_ID_AAC},
    {"webm", &MCDefaultCodecs::audio, AV_CODEC_ID_VORBIS},
};

void FitVideoToContainer(const AVFormatContext& context, AVStream& stream) {
    const std::string_view muxer = context.oformat->name;
    // Whole frames per second, rounded down: a time base of 1001/30000 gives 29, which MXF then
    // gets as 1/30, while 1/50 gives 1/60. An unset time base gives 0, which the GIF branch lifts
    // to 1.
    const int rate = stream.time_base.num > 0 ? stream.time_base.den / stream.time_base.num : 0;
    if (muxer == "mxf") {
        stream.time_base = {1, rate <= 30 ? 30 : 60};
    } else if (muxer == "gif") {
        stream.time_base = {1, std::clamp(rate, 1, kHighestGifRate)};
    } else if (SupportsAttachedPic(&context)) {
        stream.disposition |= AV_DISPOSITION_ATTACHED_PIC;
    }
}

} // namespace

int MCMuxerBase::InitOutputFmt(const char* path, const char* muxerName) {
    AVFormatContext* context = nullptr;
    const int result = path != nullptr
                           ? avformat_alloc_output_context2(&context, nullptr, muxerName, FileUrl(path).c_str())
                           : AVERROR(EINVAL);
    // Also frees the context of an earlier call. After a failure this stores null, which the other
    // methods test for.
    context_.reset(context);
    // Kept as the caller gave it, not as the URL that FFmpeg gets, because WriteTrailer() opens
    // the file again by this path.
    path_ = path != nullptr ? path : "";
    return Record(result, "MCMuxerBase::InitOutputFmt");
}

MCDefaultCodecs MCMuxerBase::GetDefaultCodecs() const {
    if (!context_) {
        return {};
    }
    const AVOutputFormat& format = *context_->oformat;
    MCDefaultCodecs codecs{format.video_codec, format.audio_codec};
    // FFmpeg names a single default subtitle codec, so its kind decides which of the two fields it
    // fills. The other stays at none unless a row below sets it.
    const bool bitmap = HasCodecProperty(format.subtitle_codec, AV_CODEC_PROP_BITMAP_SUB);
    (bitmap ? codecs.bitmapSubtitle : codecs.textSubtitle) = format.subtitle_codec;
    // Runs through the whole table without stopping at a match, since later rows may set other
    // fields of the same container.
    for (const CodecOverride& choice : kOverrides) {
        if (format.extensions != nullptr && choice.extensions == format.extensions) {
            codecs.*choice.field = choice.codec;
        }
    }
    return codecs;
}

bool MCMuxerBase::TakesCover() const {
    return context_ &&
           (SupportsAttachedPic(context_.get()) || av_match_name(context_->oformat->name, "ipod,mp4,aiff") != 0);
}

int MCMuxerBase::AddStream(AVCodecParameters& parameters, AVRational& timeBase) {
    return Record(context_ ? NewStream(parameters, timeBase) : AVERROR(EINVAL), "MCMuxerBase::AddStream");
}

int MCMuxerBase::NewStream(AVCodecParameters& parameters, AVRational& timeBase) {
    AVStream* stream = avformat_new_stream(context_.get(), nullptr);
    if (stream == nullptr) {
        return AVERROR(ENOMEM);
    }
    // Set before the fitting below, which reads the frame rate from it and may replace it.
    stream->time_base = timeBase;
    // The muxer chooses the tag.
    parameters.codec_tag = 0;
    if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) {
        FitVideoToContainer(*context_, *stream);
    } else if (parameters.codec_type == AVMEDIA_TYPE_AUDIO &&
               context_->oformat->video_codec != AV_CODEC_ID_MPEG1VIDEO) {
        // A recording's program stream has fixed rates, but a conversion's keeps those that were asked for.
        FitAudioToContainer(*context_->oformat, parameters);
    }
    // The caller must stamp its packets in this time base, not in the one it asked for.
    timeBase = stream->time_base;
    // A deep copy, so the caller still owns its parameters. It comes after the fitting so that the
    // stream gets the adjusted values.
    const int result = avcodec_parameters_copy(stream->codecpar, &parameters);
    return result < 0 ? result : stream->index;
}

// The dictionary is taken by value because avformat_write_header() replaces it with the entries
// that it didn't recognise.
int MCMuxerBase::WriteHead(Dictionary options) {
    int result = context_ ? 0 : AVERROR(EINVAL);
    // Muxers with this flag do their own output and must not be given an open file.
    if (result >= 0 && (context_->oformat->flags & AVFMT_NOFILE) == 0) {
        result = avio_open(&context_->pb, context_->url, AVIO_FLAG_WRITE);
    }
    if (result >= 0) {
        // Has to come before the header, while the file is still empty.
        result = WriteLeadingTag(*context_);
    }
    if (result >= 0) {
        AddTagHeaderOptions(context_->oformat, options.Address());
        // A WAV file that grows past 4 GiB becomes RF64, as a recording does.
        options.Set("rf64", "auto", AV_DICT_DONT_OVERWRITE);
        result = avformat_write_header(context_.get(), options.Address());
    }
    // avformat_write_header() can succeed with a positive value, which is turned into 0 to keep to
    // the class's results.
    return Record(std::min(result, 0), "MCMuxerBase::WriteHead");
}

int MCMuxerBase::WritePacket(AVPacket& packet) {
    int result = AVERROR(EINVAL);
    if (context_) {
        // A packet that is too large is refused before FFmpeg sees it, so its contents stay with
        // the caller. Otherwise FFmpeg takes over the reference and may hold the packet back to
        // interleave the streams.
        result = packet.size > kLargestPacket ? AVERROR(ENOSPC) : av_interleaved_write_frame(context_.get(), &packet);
    }
    return Record(result, "MCMuxerBase::WritePacket");
}

int MCMuxerBase::WriteTrailer() {
    // Writes out the packets still held for interleaving, so it must come before the file is
    // closed.
    int result = context_ ? av_write_trailer(context_.get()) : AVERROR(EINVAL);
    if (result >= 0 && (context_->oformat->flags & AVFMT_NOFILE) == 0) {
        // Closing flushes the last buffered bytes, so a write error can first show up here and
        // counts as a failure.
        result = avio_closep(&context_->pb);
    }
    // The file as FFmpeg wrote it is whole and plays, so it stays if its tags can't be tidied.
    if (result >= 0 && std::string_view(context_->oformat->name) == "asf") {
        // Works on the path, so it has to wait until the file is closed.
        WriteAsfTagsOnce(path_);
    }
    return Record(std::min(result, 0), "MCMuxerBase::WriteTrailer");
}

} // namespace mivo
