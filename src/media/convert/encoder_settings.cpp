/*
 * Adjusts an allocated but unopened codec context to what its encoder accepts. For video, the
 * group length and a missing bit rate come first, then the rules of the codec, and last the pixel
 * format and frame rate, which those rules may have changed. For audio, the bit rate is capped
 * once the sample rate and channels are settled. Both entry points read context.codec, which must
 * be set.
 */
#include "media/convert/encoder_settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "media/catalogue/audio_encoding.h"
#include "media/catalogue/codec_capabilities.h"

namespace mivo {
namespace {

constexpr int kGopBytes = 0x40000000;
constexpr int kLongestGop = 250;
constexpr int kFallbackGop = 60;
constexpr int kPictureAlignment = 32;
constexpr int kDefaultBitsPerPixel = 12;
constexpr int kLargestMpegTimeBaseTerm = 65535;
constexpr int kLowestMpegFrameRate = 24;
constexpr int kDefaultSampleRate = 44100;
constexpr AVPixelFormat kJpegFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                          AV_PIX_FMT_NONE};

/// `wanted` when the list, which stops at `end`, has it or when there is no list; else the first entry.
template <class T>
T ListedOrFirst(const T* list, T end, T wanted) {
    // An empty list counts as none, since its first entry is only the end mark.
    if (list == nullptr || *list == end) {
        return wanted;
    }
    for (const T* entry = list; *entry != end; ++entry) {
        if (*entry == wanted) {
            return wanted;
        }
    }
    return *list;
}

// Turns a rate factor into a quantiser range: 23 with a span of 15 gives 8 to 21. Without the
// option the range stays as it was.
void QuantiseByCrf(AVCodecContext& context, Dictionary& options, int span) {
    if (const std::optional<int> crf = TakeNumber(options, "crf")) {
        context.qmin = *crf - span;
        context.qmax = *crf - 2;
    }
}

// Keeps both terms within 65535: 1001/30000 stays exact, while 1/90000 becomes 1/65535.
void ReduceTimeBase(AVRational& timeBase) {
    av_reduce(&timeBase.num, &timeBase.den, timeBase.num, timeBase.den, kLargestMpegTimeBaseTerm);
}

void ConfigureMpegVideo(AVCodecContext& context, Dictionary& options) {
    ReduceTimeBase(context.time_base);
    // A stream of 15 frames a second has the time base 1/15, which is longer than 1/24, so it goes
    // on with 1/24.
    if (av_cmp_q(context.time_base, {1, kLowestMpegFrameRate}) > 0) {
        context.time_base = {1, kLowestMpegFrameRate};
    }
    context.flags |= static_cast<int>(AV_CODEC_FLAG_CLOSED_GOP);
    context.rc_min_rate = 0;
    // Reads the bit rate, which ConfigureVideoEncoder() has filled in by now. The buffer holds one
    // second of it, clipped to 32 bits.
    context.rc_max_rate = context.bit_rate;
    context.rc_buffer_size = av_clipl_int32(context.bit_rate);
    context.max_b_frames = 0;
    context.mb_decision = FF_MB_DECISION_RD;
    // Closed groups of pictures work only without scene detection.
    options.Set("sc_threshold", "1000000000", AV_DICT_DONT_OVERWRITE);
}

void ConfigureCodec(AVCodecContext& context, Dictionary& options) {
    switch (context.codec_id) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
        ConfigureMpegVideo(context, options);
        [[fallthrough]];
    case AV_CODEC_ID_H263:
    case AV_CODEC_ID_RV20:
    case AV_CODEC_ID_FLV1:
        QuantiseByCrf(context, options, 15);
        break;
    case AV_CODEC_ID_MPEG4:
        QuantiseByCrf(context, options, 12);
        ReduceTimeBase(context.time_base);
        break;
    case AV_CODEC_ID_H264:
        context.max_b_frames = 2;
        context.qcompress = 0.5F;
        options.Set("b_strategy", "1", AV_DICT_DONT_OVERWRITE);
        break;
    case AV_CODEC_ID_THEORA:
        // Maps the rate factors 51 to 0 onto the qualities 0 to 10.
        if (const std::optional<int> crf = TakeNumber(options, "crf")) {
            context.flags |= AV_CODEC_FLAG_QSCALE;
            // In lambda units: a rate factor of 23 gives 647, which is about quality 5.5.
            context.global_quality = static_cast<int>((51.0 - *crf) * FF_QP2LAMBDA / 5.1);
        }
        break;
    case AV_CODEC_ID_GIF:
        if (TakeNumber(options, "pal8select") == 1) {
            context.pix_fmt = AV_PIX_FMT_PAL8;
        }
        break;
    case AV_CODEC_ID_VP8:
    case AV_CODEC_ID_VP9:
        av_dict_set(options.Address(), "tune", nullptr, 0);
        break;
    default:
        break;
    }
}

// Gives a count and not a layout, as the caller builds the default layout for it. Without a match
// the first listed layout decides, so 5.1 sound becomes stereo if stereo heads the list.
int ListedChannels(const AVCodec& codec, const AVChannelLayout& wanted) {
    if (codec.ch_layouts == nullptr) {
        return wanted.nb_channels;
    }
    for (const AVChannelLayout* layout = codec.ch_layouts; layout->nb_channels != 0; ++layout) {
        if (av_channel_layout_compare(layout, &wanted) == 0) {
            return wanted.nb_channels;
        }
    }
    return codec.ch_layouts->nb_channels;
}

} // namespace

std::optional<int> TakeNumber(Dictionary& options, const char* key) {
    const char* text = options.Find(key);
    if (text == nullptr) {
        return std::nullopt;
    }
    // Text that doesn't begin with a number counts as 0.
    const int value = std::atoi(text);
    av_dict_set(options.Address(), key, nullptr, 0);
    return value;
}

void ConfigureVideoEncoder(AVCodecContext& context, Dictionary& options) {
    const AVCodec& codec = *context.codec;
    const int pictureBytes =
        av_image_get_buffer_size(context.pix_fmt, context.width, context.height, kPictureAlignment);
    // A 1920x1080 picture in 4:2:0 takes 3110400 bytes, so 345 fit and the group is cut to 250; at
    // 3840x2160 only 86 fit. A picture size that can't be computed leads to the fallback.
    const int pictures = pictureBytes > 0 ? kGopBytes / pictureBytes : 0;
    context.gop_size = pictures > 0 ? std::min(pictures, kLongestGop) : kFallbackGop;
    if (context.bit_rate == 0) {
        context.bit_rate = std::int64_t{context.width} * context.height * kDefaultBitsPerPixel;
    }
    ConfigureCodec(context, options);
    const AVPixelFormat* formats = std::string_view(codec.name) == "mjpeg" ? kJpegFormats : codec.pix_fmts;
    context.pix_fmt = ListedOrFirst(formats, AV_PIX_FMT_NONE, context.pix_fmt);
    // Both follow the rate that was found for the encoder, so frames must be timed in the
    // context's time base and not in that of the stream's parameters.
    context.framerate = GetNearestFrameRate(&codec, av_inv_q(context.time_base));
    context.time_base = av_inv_q(context.framerate);
}

void ConfigureAudioEncoder(AVCodecContext& context) {
    const AVCodec& codec = *context.codec;
    const int wantedRate = context.sample_rate > 0 ? context.sample_rate : kDefaultSampleRate;
    context.sample_rate = ListedOrFirst(codec.supported_samplerates, 0, wantedRate);
    const AVChannelLayout layout = DefaultChannelLayout(ListedChannels(codec, context.ch_layout));
    av_channel_layout_copy(&context.ch_layout, &layout);
    FitAudioEncoder(codec, context);

    const std::int64_t bytesPerSecond =
        std::int64_t{context.sample_rate} * context.ch_layout.nb_channels * av_get_bytes_per_sample(context.sample_fmt);
    // The raw samples set the limit: 44100 Hz stereo in 16 bits allows at most 1411200 bits a
    // second.
    context.bit_rate = std::min(context.bit_rate, bytesPerSecond * 8);
}

} // namespace mivo
