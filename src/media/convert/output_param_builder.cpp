/*
 * Turns the user's options and a source stream into the codec parameters, time base and encoder
 * options of an output stream. BuildParams() settles the codec first and then branches by its
 * type, and values that the options leave unset come from the source or are worked out here.
 * Encoder options that the caller named are added last, so they win over the derived ones.
 * CopyTags() is separate and merges tags into an output context and its audio stream.
 */
#include "media/convert/output_param_builder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "media/catalogue/audio_encoding.h"
#include "media/catalogue/codec_capabilities.h"
#include "media/catalogue/media_strings.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

constexpr int kBitsPerKilobit = 1000;
// For a still picture, whose stream has no frame rate worth following.
constexpr AVRational kCoverTimeBase{1, 25};

// The codecs for which a quality level is passed on as "crf". For others the level is ignored.
constexpr std::array kCodecsWithQuality = {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_H263,
                                           AV_CODEC_ID_RV20,       AV_CODEC_ID_MPEG4,      AV_CODEC_ID_FLV1,
                                           AV_CODEC_ID_H264,       AV_CODEC_ID_THEORA,     AV_CODEC_ID_VP8,
                                           AV_CODEC_ID_VP9,        AV_CODEC_ID_HEVC};

/// The bit rates of MPEG audio, in kbit/s.
using BitRates = std::array<int, 14>;
// This table and the two below must stay in ascending order, because ChooseBitRate() does a binary
// search in them.
constexpr BitRates kLayer2Rates = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitRates kLayer3Rates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitRates kHalfRateRates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

int PositiveOr(int wanted, int fallback) {
    return wanted > 0 ? wanted : fallback;
}

bool IsMpeg1SampleRate(int rate) {
    return rate == 44100 || rate == 48000 || rate == 32000;
}

/// About 8 bits for each sample, or less for the codecs that need less. Also moves the sample rate to one that the
/// codec has a bit rate for.
std::int64_t ChooseBitRate(AVCodecID codecId, int& sampleRate) {
    sampleRate = std::max(sampleRate, 8000);
    // The division comes first and drops the remainder, so 44100 Hz gives 22 * 16000 = 352000
    // bit/s and 48000 Hz gives 384000.
    const std::int64_t bits = std::int64_t{sampleRate} / 2000 * 16000;
    if (codecId != AV_CODEC_ID_MP2 && codecId != AV_CODEC_ID_MP3) {
        // At 44100 Hz Vorbis gets 117333 bit/s and Opus 176000.
        return codecId == AV_CODEC_ID_VORBIS ? bits / 3 : codecId == AV_CODEC_ID_OPUS ? bits / 2 : bits;
    }
    // True for 16000, 22050 and 24000 Hz, which have a bit rate table of their own.
    const bool halfRate = sampleRate < 32000 && IsMpeg1SampleRate(sampleRate * 2);
    if (!halfRate && !IsMpeg1SampleRate(sampleRate)) {
        // MP2 and MP3 at any other rate, such as 96000 Hz, move to 44100 Hz. The caller sees this
        // through the reference.
        sampleRate = 44100;
    }
    const BitRates& rates = halfRate ? kHalfRateRates : codecId == AV_CODEC_ID_MP2 ? kLayer2Rates : kLayer3Rates;
    // Takes the first listed rate that is not below the target. The search stops one short of the
    // end, so a target above them all yields the last entry. At 44100 Hz the target of 352 becomes
    // 384 for MP2 but 320 for MP3.
    return std::int64_t{*std::lower_bound(rates.begin(), rates.end() - 1, bits / kBitsPerKilobit)} * kBitsPerKilobit;
}

const char* RateFactorOf(int quality) {
    // A lower factor means better quality, so level 1 is the best and everything from 3 up shares
    // 29.
    return quality == 1 ? "17" : quality == 2 ? "23" : "29";
}

void AddAll(Dictionary& dictionary, const MCConvertOption::EncoderOptions& options) {
    for (const auto& [key, value] : options) {
        dictionary.Set(key, value);
    }
}

} // namespace

int MCOutputParamBuilder::BuildParams(AVCodecID defaultCodec, AVFormatContext& source, AVStream& stream,
                                      MCStreamParams& params) const {
    const AVCodecParameters& input = *stream.codecpar;
    const AVCodecID wanted = options_.codecIds.at(input.codec_type);
    const AVCodecID codecId = wanted != AV_CODEC_ID_NONE ? wanted : defaultCodec;
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (codec == nullptr && codecId == input.codec_id) {
        // What can't be encoded can still be copied.
        codec = avcodec_find_decoder(codecId);
    }
    // Also refuses a container's default of none, for which no codec is found, and a codec of
    // another kind than the stream's.
    if (codec == nullptr || codec->type != input.codec_type) {
        return AVERROR(EINVAL);
    }
    params.codec.reset(avcodec_parameters_alloc());
    if (!params.codec) {
        return AVERROR(ENOMEM);
    }
    params.codec->codec_id = codecId;
    params.codec->codec_type = codec->type;
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        BuildVideoParams(source, stream, params);
    } else if (codec->type == AVMEDIA_TYPE_AUDIO) {
        BuildAudioParams(input, params);
    } else {
        // Subtitles keep the source's canvas size and timing.
        params.codec->width = input.width;
        params.codec->height = input.height;
        params.timeBase = stream.time_base;
    }
    return 0;
}

void MCOutputParamBuilder::BuildVideoParams(AVFormatContext& source, AVStream& stream, MCStreamParams& params) const {
    AVCodecParameters& video = *params.codec;
    const bool isGif = video.codec_id == AV_CODEC_ID_GIF;
    // The 4:2:0 format set below halves the colour planes both ways, so odd sizes lose a pixel:
    // 853 becomes 852. For GIF the mask keeps every bit.
    const int sizeMask = isGif ? ~0 : ~1;
    video.bit_rate = std::max<std::int64_t>(options_.videoBitRate, 0);
    video.width = PositiveOr(options_.width, stream.codecpar->width) & sizeMask;
    video.height = PositiveOr(options_.height, stream.codecpar->height) & sizeMask;
    video.format = AV_PIX_FMT_YUV420P;
    video.chroma_location = stream.codecpar->chroma_location;

    if (options_.frameRate.num != 0 && options_.frameRate.den != 0) {
        // The time base is the length of one frame: 30000/1001 frames per second gives 1001/30000.
        params.timeBase = av_inv_q(options_.frameRate);
    } else {
        params.timeBase = IsCover(&stream) ? kCoverTimeBase : av_inv_q(SourceFrameRate(source, stream));
    }
    if (options_.videoQuality > 0 && std::ranges::count(kCodecsWithQuality, video.codec_id) > 0) {
        params.options.Set("crf", RateFactorOf(options_.videoQuality));
    }
    if (isGif && options_.filter.gifPal8Select) {
        params.options.Set("pal8select", "1");
    }
    // Comes after "crf" and "pal8select" so that the caller's own values for them replace those
    // set above.
    AddAll(params.options, options_.videoEncoderOptions);
}

void MCOutputParamBuilder::BuildAudioParams(const AVCodecParameters& source, MCStreamParams& params) const {
    AVCodecParameters& audio = *params.codec;
    int channels = PositiveOr(options_.channels, source.ch_layout.nb_channels);
    audio.format = source.format;
    audio.sample_rate = PositiveOr(options_.sampleRate, source.sample_rate);
    if (options_.audioBitRate > 0) {
        // The option is in kbit/s, so 128 becomes 128000.
        audio.bit_rate = static_cast<std::int64_t>(options_.audioBitRate * kBitsPerKilobit);
        AdjustAudioEncodeParams(audio.codec_id, audio.bit_rate, audio.sample_rate, channels);
    } else {
        audio.bit_rate = ChooseBitRate(audio.codec_id, audio.sample_rate);
    }
    // Built after the bit rate is settled, since the adjustment above is given the channel count
    // too.
    audio.ch_layout = DefaultChannelLayout(channels);
    // Has to follow the choice of bit rate, which may have moved the sample rate: a 96000 Hz
    // source made into MP3 counts in 1/44100.
    params.timeBase = {1, audio.sample_rate};

    // Zero stands for no choice and adds no option.
    std::int64_t quality = audio.codec_id == AV_CODEC_ID_FLAC ? options_.flacCompressionLevel : options_.vorbisQuality;
    if (quality != 0) {
        MoveQualityToOptions(audio.codec_id, quality, params.options);
    }
    AddAll(params.options, options_.audioEncoderOptions);
}

int MCOutputParamBuilder::CopyTags(const AVFormatContext& source, const AVStream* sourceAudio, AVFormatContext& output,
                                   AVStream* outputAudio) const {
    // Ogg keeps a file's tags in its streams.
    const bool fromOgg = std::string_view(source.iformat->name) == "ogg";
    MCMetadata tags = options_.tags;
    // An Ogg source without an audio stream falls back to the tags of the file.
    tags.FromDictionary(fromOgg && sourceAudio != nullptr ? sourceAudio->metadata : source.metadata, false);
    const Dictionary dictionary = tags.ToDictionary(UseUtf8Tags(MediaUtf8ToWide(output.url)));

    int result = av_dict_copy(&output.metadata, dictionary.Get(), 0);
    // With an Ogg source the merged tags go to the audio stream as well, ahead of the copy below.
    // That copy doesn't overwrite, so the options' tags keep precedence over the source stream's.
    if (result >= 0 && outputAudio != nullptr && fromOgg) {
        result = av_dict_copy(&outputAudio->metadata, dictionary.Get(), 0);
    }
    if (result >= 0 && outputAudio != nullptr && sourceAudio != nullptr) {
        result = av_dict_copy(&outputAudio->metadata, sourceAudio->metadata, AV_DICT_DONT_OVERWRITE);
    }
    return result;
}

} // namespace mivo
