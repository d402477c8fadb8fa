#include "media/catalogue/audio_encoding.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "media/catalogue/codec_capabilities.h"

namespace mivo {
namespace {

int NextOffered(const std::vector<int>& offered, int wanted) {
    if (offered.empty()) {
        return wanted;
    }
    const auto next = std::ranges::lower_bound(offered, wanted);
    return next == offered.end() ? offered.back() : *next;
}

AVSampleFormat OfferedSampleFormat(const AVCodec& codec, AVSampleFormat wanted) {
    if (!codec.sample_fmts) {
        return wanted;
    }
    for (const AVSampleFormat* format = codec.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == wanted) {
            return wanted;
        }
    }
    return codec.sample_fmts[0];
}

void SetDefaultLayout(AVChannelLayout& layout, int channels) {
    av_channel_layout_uninit(&layout);
    av_channel_layout_default(&layout, channels);
}

} // namespace

void MoveQualityToOptions(AVCodecID codecId, std::int64_t& bitRate, Dictionary& options) {
    if (codecId == AV_CODEC_ID_VORBIS) {
        options.Set("global_quality", std::to_string(bitRate * FF_QP2LAMBDA));
        options.Set("flags", "+qscale", AV_DICT_APPEND);
        bitRate = 0;
    } else if (codecId == AV_CODEC_ID_FLAC) {
        options.Set("compression_level", std::to_string(bitRate));
        bitRate = 0;
    }
}

void FitAudioToContainer(const AVOutputFormat& container, AVCodecParameters& parameters) {
    const std::string_view muxer = container.name;
    int& rate = parameters.sample_rate;
    if (muxer == "flv" || muxer == "swf") {
        if (rate != 11025 && rate != 22050) {
            rate = 44100;
        }
        if (parameters.ch_layout.nb_channels > 2) {
            SetDefaultLayout(parameters.ch_layout, 2);
        }
    } else if (muxer == "mxf") {
        rate = 48000;
    } else if (muxer == "wtv") {
        rate = std::max(rate, 44100);
    } else if (container.video_codec == AV_CODEC_ID_MPEG1VIDEO) {
        rate = 48000;
        parameters.bit_rate = 128000;
    }
}

void FitAudioEncoder(const AVCodec& codec, AVCodecContext& encoder) {
    encoder.sample_rate = NextOffered(GetCodecSampleRates(&codec), encoder.sample_rate);
    SetDefaultLayout(encoder.ch_layout, NextOffered(GetCodecChannelCounts(&codec), encoder.ch_layout.nb_channels));
    encoder.sample_fmt = OfferedSampleFormat(codec, encoder.sample_fmt);
    if (codec.id == AV_CODEC_ID_AMR_NB) {
        encoder.sample_fmt = AV_SAMPLE_FMT_S16;
        encoder.sample_rate = 8000;
    }
    encoder.time_base = {1, encoder.sample_rate};

    // Loading a context from parameters also fills the deprecated layout fields, which would win if they differed.
    av_opt_set_int(&encoder, "ac", 0, 0);
    av_opt_set_int(&encoder, "channel_layout", 0, 0);
}

void AddTagHeaderOptions(const AVOutputFormat* container, AVDictionary** options) {
    if (std::string_view(container->name) == "aiff") {
        av_dict_set(options, "write_id3v2", "1", 0);
    }
    av_dict_set(options, "id3v2_version", "3", 0);
}

void SanitizeFloatSamples(AVFrame& frame) {
    if (frame.format != AV_SAMPLE_FMT_FLT && frame.format != AV_SAMPLE_FMT_FLTP) {
        return;
    }
    const int channels = frame.ch_layout.nb_channels;
    const int planes = frame.format == AV_SAMPLE_FMT_FLTP ? channels : 1;
    const std::size_t planeSize = static_cast<std::size_t>(frame.nb_samples) * channels / planes;
    for (int plane = 0; plane < planes; ++plane) {
        for (float& sample : std::span(reinterpret_cast<float*>(frame.extended_data[plane]), planeSize)) {
            sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        }
    }
}

} // namespace mivo
