/*
 * Puts FFmpeg's allocation and error conventions behind owning handles and small helpers that open
 * files and decoders and make frames. The two opening functions return FFmpeg's negative error
 * code on failure, and they replace the caller's handle only once every step has succeeded, so a
 * failed call leaves it as it was.
 */
#include "platform/ffmpeg/ffmpeg_handles.h"

#include <utility>

#include "platform/os/debug_output.h"

namespace mivo {
namespace {

/// FFmpeg writes its diagnostics to standard error, which is ours only while debugging.
[[maybe_unused]] const bool kLogLevelSet = [] {
    // The level holds for the whole process. The constant exists only so that its initialiser
    // runs.
    av_log_set_level(os::IsDebugOutputEnabled() ? AV_LOG_WARNING : AV_LOG_QUIET);
    return true;
}();

} // namespace

void OutputFormatDeleter::operator()(AVFormatContext* context) const noexcept {
    // Formats with AVFMT_NOFILE do their own input and output, so there is no file of ours to
    // close. For the others it must be closed before the context that points to it is freed.
    if (!(context->oformat->flags & AVFMT_NOFILE)) {
        avio_closep(&context->pb);
    }
    avformat_free_context(context);
}

Dictionary::Dictionary(Dictionary&& other) noexcept : dictionary_(std::exchange(other.dictionary_, nullptr)) {}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
    // Swapping leaves the old entries with the other object instead of leaking them, and makes
    // self-assignment harmless.
    std::swap(dictionary_, other.dictionary_);
    return *this;
}

void Dictionary::Set(const std::string& key, const std::string& value, int flags) {
    av_dict_set(&dictionary_, key.c_str(), value.c_str(), flags);
}

// The text belongs to the dictionary and is valid only until its entry is changed or freed. With
// no flags, the whole key must match, but case is ignored.
const char* Dictionary::Find(const char* key) const {
    const AVDictionaryEntry* entry = av_dict_get(dictionary_, key, nullptr, 0);
    return entry ? entry->value : nullptr;
}

std::string FileUrl(std::string_view path) {
    // With the prefix, a name such as "a:b.mp3" is taken as a path and not as a protocol called
    // "a".
    return std::string("file:").append(path);
}

std::string FfmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

AVChannelLayout DefaultChannelLayout(int channels) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return layout;
}

int OpenInputFile(std::string_view path, InputFormatPtr& input) {
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself, so the handle takes it over only
    // afterwards.
    if (const int result = avformat_open_input(&context, FileUrl(path).c_str(), nullptr, nullptr); result < 0) {
        return result;
    }
    InputFormatPtr opened(context);
    if (const int result = avformat_find_stream_info(context, nullptr); result < 0) {
        return result;
    }
    input = std::move(opened);
    return 0;
}

int OpenDecoder(const AVCodecParameters& parameters, AVRational timeBase, CodecContextPtr& decoder,
                AVDictionary** options) {
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (!codec) {
        return AVERROR_DECODER_NOT_FOUND;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        return AVERROR(ENOMEM);
    }
    if (const int result = avcodec_parameters_to_context(context.get(), &parameters); result < 0) {
        return result;
    }
    // The codec parameters carry no time base, so the stream's is passed on separately.
    context->pkt_timebase = timeBase;
    if (const int result = avcodec_open2(context.get(), codec, options); result < 0) {
        return result;
    }
    decoder = std::move(context);
    return 0;
}

FramePtr MakeAudioFrame(AVSampleFormat format, int channels, int sampleRate, int samples) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return nullptr;
    }
    frame->format = format;
    frame->ch_layout = DefaultChannelLayout(channels);
    frame->sample_rate = sampleRate;
    frame->nb_samples = samples;
    frame->pts = 0;
    // The buffer is sized from the format, layout and sample count, which must therefore be set by
    // now. The move is needed because a conditional expression would otherwise try to copy the
    // handle.
    return av_frame_get_buffer(frame.get(), 0) < 0 ? nullptr : std::move(frame);
}

} // namespace mivo
