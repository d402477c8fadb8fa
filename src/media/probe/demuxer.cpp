/*
 * Opens a file through FFmpeg, repairs what detection misses, and hands out packets. InitDeMuxer
 * has to succeed first: it fills context_ and streamIndexes_, on which the reading, seeking and
 * stream lookups depend. Failures are kept in error_ as well as returned.
 */
#include "media/probe/demuxer.h"

#include <algorithm>
#include <string_view>

#include "media/catalogue/media_strings.h"
#include "media/probe/format_fixers.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

/// Detection often misses a transport stream that doesn't begin with a whole packet.
bool IsNamedTransportStream(const std::string& path) {
    const std::string extension = GetFileExtensionNarrow(path);
    return extension == "ykv" || (!extension.empty() && av_match_ext(path.c_str(), "ts,m2t,m2ts,mts,mpegts") != 0);
}

/// Some recorders write tags that FFmpeg doesn't connect with a codec.
void NameCodecsByTag(const AVFormatContext& context) {
    for (const AVStream* stream : StreamsOf(context)) {
        AVCodecParameters& codec = *stream->codecpar;
        // A codec that FFmpeg did recognise is left alone, whatever its tag says.
        if (codec.codec_type != AVMEDIA_TYPE_VIDEO || codec.codec_id != AV_CODEC_ID_NONE) {
            continue;
        }
        if (codec.codec_tag == MKTAG('H', '2', '6', '4')) {
            codec.codec_id = AV_CODEC_ID_H264;
        } else if (codec.codec_tag == MKTAG('H', '2', '6', '5') || codec.codec_tag == MKTAG('H', 'E', 'V', 'C')) {
            codec.codec_id = AV_CODEC_ID_HEVC;
        }
    }
}

} // namespace

int MCDeMuxerBase::InitDeMuxer(const char* path, Dictionary options) {
    const int result = path != nullptr ? Open(path, options) : AVERROR(EINVAL);
    if (result < 0) {
        // Drops a half-opened context, so that Context() is null after any failure, including one
        // in the stream analysis.
        context_.reset();
        return error_.SetError(result, "MCDeMuxerBase::InitDeMuxer");
    }
    return 0;
}

int MCDeMuxerBase::Open(const std::string& path, Dictionary& options) {
    // These are defaults: a value that the caller has already set wins.
    options.Set("scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    options.Set("probesize", "100M", AV_DICT_DONT_OVERWRITE);
    // A suitable file name first forces the MPEG-TS demuxer. If that fails or yields no streams,
    // the file is opened again with normal detection. The stream count is read only after a
    // successful open, when context_ is set.
    const bool openedByName = IsNamedTransportStream(path) &&
                              OpenAs(av_find_input_format("mpegts"), path, options) == 0 && context_->nb_streams > 0;
    if (const int result = openedByName ? 0 : OpenAs(nullptr, path, options); result < 0) {
        return result;
    }
    // Comes before the stream analysis, which picks decoders by codec id.
    NameCodecsByTag(*context_);
    if (const int result = avformat_find_stream_info(context_.get(), nullptr); result < 0) {
        return result;
    }
    if (context_->pb != nullptr) {
        // The analysis may have read up to the end of the file; a flag left standing would look
        // like the end of input to later reads. Demuxers that do their own I/O have no pb.
        context_->pb->eof_reached = 0;
    }
    ChooseStreams();
    // Runs last because it overrides durations that the analysis estimated. Its result is ignored,
    // as a file without a better duration is still usable.
    if (const auto fixer = MCFmtBugfixerRegistry::Create(context_->iformat->name)) {
        fixer->FixFormat(*context_);
    }
    return 0;
}

int MCDeMuxerBase::OpenAs(const AVInputFormat* format, const std::string& path, const Dictionary& options) {
    Dictionary consumed;
    // avformat_open_input removes the options it recognises from the dictionary. Working on a copy
    // keeps the full set for a second attempt.
    av_dict_copy(consumed.Address(), options.Get(), 0);
    const std::string url = FileUrl(path);
    // Allocated by hand so that the interrupt callback is already in place while the file is being
    // opened.
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        return AVERROR(ENOMEM);
    }
    // FFmpeg keeps this pointer, so the object must stay at its address as long as the context
    // lives.
    context->interrupt_callback.opaque = this;
    context->interrupt_callback.callback = [](void* opaque) -> int {
        const auto& self = *static_cast<const MCDeMuxerBase*>(opaque);
        // A non-zero answer makes FFmpeg give up blocking work. Nothing sets aborted_ back, so an
        // aborted demuxer stays aborted.
        return self.aborted_ || (self.runFlag_ != nullptr && !*self.runFlag_);
    };
    // A failed open frees the context and clears the pointer.
    const int result = avformat_open_input(&context, url.c_str(), format, consumed.Address());
    context_.reset(context);
    return result;
}

// Video goes first, because audio is preferably taken from the same program as the video, and
// subtitles from that of the audio. A missing type stores a negative error code, which StreamAt()
// turns into null.
void MCDeMuxerBase::ChooseStreams() {
    const auto choose = [this](AVMediaType type, int related) {
        return streamIndexes_[type] = av_find_best_stream(context_.get(), type, -1, related, nullptr, 0);
    };
    const int video = choose(AVMEDIA_TYPE_VIDEO, -1);
    const int audio = choose(AVMEDIA_TYPE_AUDIO, video);
    choose(AVMEDIA_TYPE_SUBTITLE, audio >= 0 ? audio : video);
}

int MCDeMuxerBase::GetStreamPacket(AVPacket& packet) {
    av_packet_unref(&packet);
    // Without an open file this returns 0 with an empty packet.
    if (!context_) {
        return 0;
    }
    const int result = av_read_frame(context_.get(), &packet);
    if (result >= 0 && packet.pts == AV_NOPTS_VALUE) {
        packet.pts = packet.dts;
    }
    // End of file and "again" are returned to the caller but don't overwrite error_.
    return error_.Check(std::min(result, 0), "MCDeMuxerBase::GetStreamPacket");
}

int MCDeMuxerBase::GetAttachedPic(AVPacket& packet) {
    av_packet_unref(&packet);
    const AVStream* cover = GetStream(AVMEDIA_TYPE_VIDEO);
    // Tries the chosen video stream first, then all streams from index 0, until a cover turns up
    // or StreamAt() runs past the last one.
    for (int index = 0; !IsCover(cover) && StreamAt(index) != nullptr; ++index) {
        cover = StreamAt(index);
    }
    return IsCover(cover) ? error_.Check(av_packet_ref(&packet, &cover->attached_pic), "MCDeMuxerBase::GetAttachedPic")
                          : 0;
}

void MCDeMuxerBase::DiscardStream(int index) {
    if (AVStream* stream = StreamAt(index)) {
        // av_read_frame then leaves out the packets of this stream.
        stream->discard = AVDISCARD_ALL;
    }
}

int MCDeMuxerBase::SeekStream(int index, std::int64_t time, bool toStart) {
    int result = AVERROR(EINVAL);
    if (context_) {
        const AVInputFormat& format = *context_->iformat;
        // Such formats have timestamps that may jump, so a given time is no reliable way to the
        // beginning. Ogg carries the flag too but is sought by `time`.
        if (toStart && (format.flags & AVFMT_TS_DISCONT) != 0 && std::string_view(format.name) != "ogg") {
            time = context_->start_time;
        }
        result = avformat_seek_file(context_.get(), index, INT64_MIN, time, INT64_MAX, AVSEEK_FLAG_BACKWARD);
    }
    if (result < 0) {
        return error_.SetError(result, "MCDeMuxerBase::SeekStream");
    }
    // A successful seek forgets the earlier failure, whereas a successful read leaves it in place.
    error_ = {};
    return 0;
}

AVStream* MCDeMuxerBase::GetStream(AVMediaType type) const {
    // at() throws for a type outside the array, such as AVMEDIA_TYPE_UNKNOWN, which is -1.
    return StreamAt(streamIndexes_.at(type));
}

AVStream* MCDeMuxerBase::StreamAt(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
    const bool valid = context_ && index >= 0 && static_cast<unsigned>(index) < context_->nb_streams;
    return valid ? context_->streams[index] : nullptr;
}

} // namespace mivo
