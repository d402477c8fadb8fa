/*
 * Rewrites x264-style settings in place for a hardware encoder. A preset or tune is looked up in a
 * table by its x264 name, and a value without a row stays in the dictionary as it was. The quality
 * number goes into fields of the codec context instead, so this has to run before the encoder is
 * opened.
 */
#include "media/convert/hw_encoder_options.h"

#include <algorithm>
#include <string_view>

#include "media/convert/encoder_settings.h"

namespace mivo {
namespace {

struct Preset {
    std::string_view x264;
    const char* refs;
    const char* intel;
    const char* nvidia;
    const char* amd;
};

constexpr Preset kPresets[] = {
    {"ultrafast", "1", "veryfast", "losslesshp", "speed"},
    {"superfast", "1", "veryfast", "lossless", "speed"},
    {"veryfast", "1", "veryfast", "fast", "speed"},
    {"faster", "2", "faster", "fast", "speed"},
    {"fast", "2", "fast", "fast", "speed"},
    {"medium", "2", "medium", "medium", "balanced"},
    {"slow", "5", "slow", "medium", "balanced"},
    {"slower", "8", "slower", "medium", "balanced"},
    {"veryslow", "16", "veryslow", "slow", "quality"},
    {"placebo", "16", "veryslow", "slow", "quality"},
};

struct Tune {
    std::string_view x264;
    const char* nvidia;
};

constexpr Tune kTunes[] = {
    {"film", "hq"},
    {"animation", "hq"},
    {"grain", "ll"},
    {"stillimage", "ll"},
    {"psnr", "ull"},
    {"ssim", "ull"},
    {"fastdecode", "lossless"},
    {"zerolatency", "lossless"},
};

/// The row for the value of an option, or null.
template <class Row, std::size_t Size>
const Row* FindRow(const Row (&rows)[Size], const char* value) {
    const Row* row = std::ranges::find(rows, value != nullptr ? value : "", &Row::x264);
    return row != std::end(rows) ? row : nullptr;
}

} // namespace

void MapHwEncoderOptions(AVCodecContext& context, Dictionary& options) {
    const bool intel = IsIntelEncoder(*context.codec);
    const bool nvidia = std::string_view(context.codec->name).ends_with("nvenc");
    if (const Preset* preset = FindRow(kPresets, options.Find("preset"))) {
        // The reference count comes from the x264 preset whichever vendor is chosen, and replaces
        // a "refs" that was set before.
        options.Set("refs", preset->refs);
        options.Set("preset", intel ? preset->intel : nvidia ? preset->nvidia : preset->amd);
    }
    if (const Tune* tune = FindRow(kTunes, options.Find("tune")); tune != nullptr && nvidia) {
        options.Set("tune", tune->nvidia);
    }
    const std::optional<int> crf = TakeNumber(options, "crf");
    if (crf && intel) {
        // Without the QSCALE flag, Intel's encoder reads global_quality as a quality level and not
        // as a fixed quantizer.
        context.global_quality = *crf;
        context.flags &= ~AV_CODEC_FLAG_QSCALE;
    } else if (crf) {
        context.flags |= AV_CODEC_FLAG_QSCALE;
        // The factor becomes a narrow quantizer range around it: 23 gives 21 to 26.
        context.qmin = *crf - 2;
        context.qmax = *crf + 3;
    }
}

bool IsIntelEncoder(const AVCodec& codec) {
    return std::string_view(codec.name).ends_with("qsv");
}

} // namespace mivo
