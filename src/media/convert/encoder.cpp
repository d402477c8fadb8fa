/*
 * Opens an FFmpeg encoder for one output stream and turns its frames or subtitles into packets.
 * The InitEnCoder() variants pick a codec and pass it to Open(), which copies the parameters, lets
 * the virtual ConfigureContext() adjust them and then opens the codec. After that SendFrame() and
 * EnCodeFrame() take turns on the open context. Pictures and sound go through the codec's own
 * queue, whereas a subtitle waits in heldSubtitle_ until EncodeSubtitle() has made its packets.
 */
#include "media/convert/encoder.h"

#include <cstring>

#include "media/catalogue/audio_encoding.h"
#include "media/catalogue/codec_capabilities.h"
#include "media/convert/encoder_settings.h"
#include "media/convert/hw_encoder_options.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

constexpr std::size_t kSubtitleBufferSize = 0x100000;

const AVCodec* FindSoftwareEncoder(AVCodecID codecId) {
    const AVCodec* xvid = codecId == AV_CODEC_ID_MPEG4 ? avcodec_find_encoder_by_name("libxvid") : nullptr;
    return xvid != nullptr ? xvid : avcodec_find_encoder(codecId);
}

int InheritFromDecoder(AVCodecContext& context, const AVCodecContext& decoder) {
    context.chroma_sample_location = decoder.chroma_sample_location;
    if (decoder.subtitle_header == nullptr) {
        return 0;
    }
    // The extra zero byte ends the header for code that reads it as a string; the size below
    // leaves it out. FFmpeg's allocator is needed because avcodec_free_context() frees this
    // buffer.
    context.subtitle_header = static_cast<std::uint8_t*>(av_mallocz(decoder.subtitle_header_size + 1));
    if (context.subtitle_header == nullptr) {
        return AVERROR(ENOMEM);
    }
    std::memcpy(context.subtitle_header, decoder.subtitle_header, decoder.subtitle_header_size);
    context.subtitle_header_size = decoder.subtitle_header_size;
    return 0;
}

/// Replaces samples that would upset an encoder, and drops what only made sense in the source's stream.
int PrepareFrame(AVFrame& frame) {
    // An encoder takes a set picture type as an order, so the source's choice of key frames would
    // be forced on it.
    frame.pict_type = AV_PICTURE_TYPE_NONE;
    av_frame_remove_side_data(&frame, AV_FRAME_DATA_A53_CC);
    if (frame.nb_samples == 0) {
        return 0;
    }
    const int result = av_frame_make_writable(&frame);
    if (result >= 0) {
        SanitizeFloatSamples(frame);
    }
    return result;
}

} // namespace

int MCEnCoderBase::InitEnCoder(const MCStreamParams& params, const AVCodecContext* decoder) {
    const AVCodec* codec = FindSoftwareEncoder(params.codec->codec_id);
    const int result = codec != nullptr ? Open(codec, params, decoder) : AVERROR_ENCODER_NOT_FOUND;
    return result < 0 ? error_.SetError(result, "MCEnCoderBase::InitEnCoder") : 0;
}

int MCEnCoderBase::Open(const AVCodec* codec, const MCStreamParams& params, const AVCodecContext* decoder) {
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        return AVERROR(ENOMEM);
    }
    int result = avcodec_parameters_to_context(context.get(), params.codec.get());
    if (result >= 0 && decoder != nullptr) {
        result = InheritFromDecoder(*context, *decoder);
    }
    if (result < 0) {
        return result;
    }
    context->time_base = params.timeBase;
    context->framerate = av_inv_q(params.timeBase);
    // A copied stream can do without an encoder.
    if (codec != nullptr) {
        Dictionary options;
        // A copy, because ConfigureContext() and avcodec_open2() take entries out, and MCEnCoderHw
        // may open several encoders in turn from the same params.
        av_dict_copy(options.Address(), params.options.Get(), 0);
        ConfigureContext(*context, options);
        if (result = avcodec_open2(context.get(), codec, options.Address()); result < 0) {
            return result;
        }
    }
    // Stored last, so that a failed attempt leaves context_ as it was.
    context_ = std::move(context);
    return 0;
}

void MCEnCoderBase::ConfigureContext(AVCodecContext& context, Dictionary& options) {
    if (context.codec_type == AVMEDIA_TYPE_VIDEO) {
        ConfigureVideoEncoder(context, options);
    } else if (context.codec_type == AVMEDIA_TYPE_AUDIO) {
        ConfigureAudioEncoder(context);
    }
}

int MCEnCoderBase::SendFrame(AVFrame* frame, Subtitle* subtitle) {
    if (context_->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        return SendSubtitle(subtitle);
    }
    int result = 0;
    if (frame != nullptr) {
        result = TakeTime(frame->pts) ? PrepareFrame(*frame) : AVERROR(EAGAIN);
    }
    if (result >= 0) {
        result = avcodec_send_frame(context_.get(), frame);
    }
    // avcodec_send_frame() makes a reference of its own, so the caller's frame is emptied here
    // whatever the result.
    if (frame != nullptr) {
        av_frame_unref(frame);
    }
    return error_.Check(result, "MCEnCoderBase::SendFrame");
}

bool MCEnCoderBase::TakeTime(std::int64_t time) {
    // AV_NOPTS_VALUE is the smallest 64-bit number: as the first lastTime_ it lets every real time
    // pass, and as a frame's time it is refused. Of the times 10, 10 and 12 the second is dropped.
    if (time <= lastTime_) {
        return false;
    }
    lastTime_ = time;
    return true;
}

int MCEnCoderBase::SendSubtitle(Subtitle* subtitle) {
    // Packets not yet fetched are lost here, so EnCodeFrame() has to be called until it says
    // "again" before the next subtitle is sent.
    heldSubtitle_ = {};
    packetsSent_ = 0;
    subtitlesEnded_ = subtitle == nullptr;
    if (subtitlesEnded_) {
        return 0;
    }
    Subtitle taken = std::exchange(*subtitle, {});
    if (taken->num_rects > 0 && !TakeTime(taken->pts)) {
        return AVERROR(EAGAIN);
    }
    // Encoders want a subtitle that starts at its own time.
    taken->end_display_time = taken.Milliseconds();
    taken->pts += av_rescale_q(std::exchange(taken->start_display_time, 0), kMilliseconds, kMicroseconds);
    heldSubtitle_ = std::move(taken);
    return 0;
}

int MCEnCoderBase::EnCodeFrame(AVPacket& packet) {
    av_packet_unref(&packet);
    const bool isSubtitle = context_->codec_type == AVMEDIA_TYPE_SUBTITLE;
    return error_.Check(isSubtitle ? EncodeSubtitle(packet) : avcodec_receive_packet(context_.get(), &packet),
                        "MCEnCoderBase::EnCodeFrame");
}

int MCEnCoderBase::EncodeSubtitle(AVPacket& packet) {
    // A DVB subtitle is cleared by a second packet without rectangles.
    const int packetsPerSubtitle = context_->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
    if (!heldSubtitle_.HasTime() || packetsSent_ == packetsPerSubtitle) {
        return subtitlesEnded_ ? AVERROR_EOF : AVERROR(EAGAIN);
    }
    const bool clears = packetsSent_++ > 0;
    // A shallow copy: its rectangle count can be zeroed while heldSubtitle_ goes on owning the
    // rectangles, so the view must not be freed.
    AVSubtitle view = *heldSubtitle_.Get();
    view.num_rects = clears ? 0 : view.num_rects;
    subtitleBuffer_.resize(kSubtitleBufferSize);
    const int size = avcodec_encode_subtitle(context_.get(), subtitleBuffer_.data(), kSubtitleBufferSize, &view);
    if (size < 0) {
        return AVERROR(EAGAIN);
    }
    if (const int result = av_new_packet(&packet, size); result < 0) {
        return result;
    }
    std::memcpy(packet.data, subtitleBuffer_.data(), size);
    // With a time base of 1/1000, a subtitle at 5000000 microseconds that lasts 2000 ms gets pts
    // 5000 and duration 2000, and its clearing packet gets pts 7000.
    packet.duration = av_rescale_q(view.end_display_time, kMilliseconds, context_->time_base);
    packet.pts = packet.dts =
        av_rescale_q(view.pts, kMicroseconds, context_->time_base) + (clears ? packet.duration : 0);
    return 0;
}

int MCEnCoderHw::InitEnCoder(const MCStreamParams& params, const AVCodecContext* decoder) {
    // ConfigureContext() reads this flag from within Open(), so it must be cleared before the
    // software encoder is opened, whose options stay unmapped.
    tryingHardware_ = true;
    for (const std::string& name : GetHwEncoderNames(params.codec->codec_id)) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
        if (codec != nullptr && Open(codec, params, decoder) == 0) {
            return 0;
        }
    }
    tryingHardware_ = false;
    return MCEnCoderBase::InitEnCoder(params, decoder);
}

void MCEnCoderHw::ConfigureContext(AVCodecContext& context, Dictionary& options) {
    MCEnCoderBase::ConfigureContext(context, options);
    if (!tryingHardware_) {
        return;
    }
    MapHwEncoderOptions(context, options);
    // Has to follow the base class, which allows two B-frames for H.264.
    if (IsIntelEncoder(*context.codec)) {
        context.max_b_frames = 0;
    }
}

int MCEnCoderStreamCopy::InitEnCoder(const MCStreamParams& params, const AVCodecContext* decoder) {
    // The codec may be null here: Open() then fills the context and leaves it unopened.
    const int result = Open(avcodec_find_encoder(params.codec->codec_id), params, decoder);
    return result < 0 ? error_.SetError(result, "MCEnCoderStreamCopy::InitEnCoder") : 0;
}

} // namespace mivo
