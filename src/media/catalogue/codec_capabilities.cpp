#include "media/catalogue/codec_capabilities.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

extern "C" {
#include <libavutil/display.h>
}

#include "media/catalogue/media_strings.h"

namespace mivo {
namespace {

constexpr std::array kStandardRates{8000,  11025, 16000,  22050,  44100,  48000,
                                    88200, 96000, 176400, 192000, 352800, 384000};
constexpr int kHighestCommonRate = 96000;
constexpr int kMaxChannels = 8;

bool IsPcmOrFlac(AVCodecID id) {
    return (id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT) || id == AV_CODEC_ID_FLAC;
}

/// The bit rates (kbit/s) that MPEG audio layer II has for a range of sample rates.
struct Mp2Table {
    int lowestRate;
    int highestRate;
    std::array<int, 14> bitRates;

    bool Has(std::int64_t kbps) const { return std::ranges::count(bitRates, kbps) > 0; }
};

constexpr Mp2Table kMpeg2Table{16000, 24000, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
constexpr Mp2Table kMpeg1Table{32000, 48000, {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}};

void AdjustMp2(std::int64_t& bitRate, int& sampleRate) {
    bitRate = std::min<std::int64_t>(bitRate, kMpeg1Table.bitRates.back() * 1000);
    const std::int64_t kbps = bitRate / 1000;
    const bool isMpeg1Rate = sampleRate >= kMpeg1Table.lowestRate;
    const Mp2Table& own = isMpeg1Rate ? kMpeg1Table : kMpeg2Table;
    const Mp2Table& other = isMpeg1Rate ? kMpeg2Table : kMpeg1Table;
    const Mp2Table& table = own.Has(kbps) ? own : other;
    if (!table.Has(kbps)) {
        const auto next = std::ranges::lower_bound(table.bitRates, kbps);
        bitRate = 1000 * (next == table.bitRates.end() ? table.bitRates.back() : *next);
    }
    if (sampleRate < table.lowestRate || sampleRate > table.highestRate) {
        sampleRate = table.highestRate;
    }
}

void AdjustMp3(std::int64_t bitRate, int& sampleRate) {
    if (bitRate == 144000) {
        sampleRate = std::min(sampleRate, 24000);
    } else if (bitRate < 32000) {
        sampleRate = std::min(sampleRate, 8000);
    } else if (bitRate < 64000) {
        sampleRate = std::min(sampleRate, 32000);
    } else if (bitRate > 64000) {
        sampleRate = std::max(sampleRate, 32000);
    }
}

void AdjustAc3(std::int64_t bitRate, int& sampleRate, int& channels) {
    if (const auto rates = GetEncoderSampleRates("ac3"); bitRate <= sampleRate && !rates.empty()) {
        sampleRate = rates.front();
    }
    if (bitRate <= 32000) {
        channels = std::min(channels, 4);
    }
}

struct LibraryCloser {
    void operator()(void* library) const noexcept { dlclose(library); }
};

} // namespace

std::vector<int> GetEncoderSampleRates(const char* encoderName) {
    return GetCodecSampleRates(encoderName ? avcodec_find_encoder_by_name(encoderName) : nullptr);
}

std::vector<int> GetCodecSampleRates(const AVCodec* codec) {
    static const std::map<std::string_view, std::vector<int>> kRatesByEncoder{
        {"libopencore_amrnb", {8000}},
        {"ac3", {32000, 44100, 48000}},
        {"wmav2", {8000, 11025, 16000, 22050, 44100, 48000}},
        {"mp2", {16000, 22050, 24000, 32000, 44100, 48000}},
        {"aac", {16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000}},
        {"libvorbis", {8000, 11025, 16000, 22050, 24000, 44100, 48000, 88200, 96000, 176400, 192000}},
    };
    if (!codec) {
        return {};
    }
    if (const auto known = kRatesByEncoder.find(codec->name); known != kRatesByEncoder.end()) {
        return known->second;
    }
    if (IsPcmOrFlac(codec->id)) {
        return {kStandardRates.begin(), kStandardRates.end()};
    }
    if (!codec->supported_samplerates) {
        return {kStandardRates.begin(), std::ranges::upper_bound(kStandardRates, kHighestCommonRate)};
    }
    std::vector<int> rates;
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        rates.push_back(*rate);
    }
    std::ranges::sort(rates);
    return rates;
}

std::vector<int> GetCodecChannelCounts(const AVCodec* codec) {
    if (!codec) {
        return {};
    }
    const std::string_view name = codec->name;
    if (name == "libopencore_amrnb") {
        return {1};
    }
    if (name == "libopus") {
        return {1, 2, 5, 6, 7, 8};
    }
    if (IsPcmOrFlac(codec->id)) {
        return {1, 2, 3, 4, 5, 6, 7, 8};
    }
    if (!codec->ch_layouts) {
        return {1, 2};
    }
    std::set<int> counts;
    for (const AVChannelLayout* layout = codec->ch_layouts; layout->nb_channels != 0; ++layout) {
        counts.insert(layout->nb_channels);
    }
    return {counts.begin(), counts.upper_bound(kMaxChannels)};
}

void AdjustAudioEncodeParams(AVCodecID codecId, std::int64_t& bitRate, int& sampleRate, int& channels) {
    switch (codecId) {
    case AV_CODEC_ID_AMR_NB:
        channels = 1;
        sampleRate = 8000;
        break;
    case AV_CODEC_ID_MP2:
        AdjustMp2(bitRate, sampleRate);
        break;
    case AV_CODEC_ID_MP3:
        AdjustMp3(bitRate, sampleRate);
        break;
    case AV_CODEC_ID_AC3:
        AdjustAc3(bitRate, sampleRate, channels);
        break;
    default:
        break;
    }
}

AVRational GetNearestFrameRate(const AVCodec* codec, AVRational wanted) {
    if (!codec || !codec->supported_framerates) {
        return wanted;
    }
    const double target = av_q2d(wanted);
    AVRational below{0, 1};
    AVRational above{INT_MAX, 1};
    for (const AVRational* rate = codec->supported_framerates; rate->num != 0 && rate->den != 0; ++rate) {
        if (rate->num == wanted.num && rate->den == wanted.den) {
            return wanted;
        }
        const double value = av_q2d(*rate);
        if (value < target && value > av_q2d(below)) {
            below = *rate;
        } else if (value >= target && value < av_q2d(above)) {
            above = *rate;
        }
    }
    if (above.num == INT_MAX) {
        return below;
    }
    return below.num != 0 && target - av_q2d(below) < av_q2d(above) - target ? below : above;
}

AVRational FixFrameRate(const AVStream* stream, AVRational rate) {
    constexpr double kHighestPlausibleRate = 240;
    const double value = av_q2d(rate);
    const double streamValue = av_q2d(stream->r_frame_rate);
    if (value > kHighestPlausibleRate) {
        return {30, 1};
    }
    const bool sameSide = (value < 1 && streamValue < 1) || (value > 1 && streamValue > 1);
    return sameSide ? rate : av_inv_q(rate);
}

std::vector<std::string> GetHwEncoderNames(AVCodecID codecId) {
    if (codecId == AV_CODEC_ID_VP9) {
        return {"vp9_qsv"};
    }
    if (codecId != AV_CODEC_ID_H264 && codecId != AV_CODEC_ID_HEVC) {
        return {};
    }
    const std::string codec = avcodec_get_name(codecId);
    std::vector names{codec + "_nvenc"};
    if (CheckAmfRuntime()) {
        names.push_back(codec + "_amf");
    }
    names.push_back(codec + "_qsv");
    return names;
}

bool CheckAmfRuntime() {
    const std::unique_ptr<void, LibraryCloser> runtime(dlopen("libamfrt64.so.1", RTLD_LAZY | RTLD_LOCAL));
    if (!runtime) {
        return false;
    }
    const auto queryVersion = reinterpret_cast<int (*)(std::uint64_t*)>(dlsym(runtime.get(), "AMFQueryVersion"));
    std::uint64_t version = 0;
    return queryVersion && queryVersion(&version) == 0 && IsUsableAmfVersion(version);
}

bool IsUsableAmfVersion(std::uint64_t version) {
    const auto part = [version](int index) { return static_cast<std::int16_t>(version >> (48 - 16 * index)); };
    return part(0) >= 1 && part(1) >= 4 && part(2) >= 4;
}

void CopyEncoderToStream(AVStream* stream, const AVCodecContext* encoder) {
    for (int i = 0; i < encoder->nb_coded_side_data; ++i) {
        const AVPacketSideData& sideData = encoder->coded_side_data[i];
        std::uint8_t* copy = av_stream_new_side_data(stream, sideData.type, sideData.size);
        if (!copy) {
            break;
        }
        std::memcpy(copy, sideData.data, sideData.size);
    }
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = stream->r_frame_rate = av_inv_q(encoder->time_base);
    }
}

double GetStreamRotation(const AVStream* stream) {
    const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    double theta = matrix ? -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)) : 0.0;
    theta -= 360 * std::floor(theta / 360 + 0.0025);
    if (std::abs(theta - 90 * std::round(theta / 90)) > 2) {
        av_log(nullptr, AV_LOG_WARNING, "Odd rotation angle. Please send us a sample of this file.\n");
    }
    return theta;
}

bool SupportsAttachedPic(const AVFormatContext* output) {
    const std::string_view muxer = output->oformat->name;
    return muxer == "mp3" || muxer == "flac" ||
           (muxer == "asf" && output->url && GetFileExtensionNarrow(output->url) == "wma");
}

} // namespace mivo
