#pragma once

#include <cstdint>
#include <vector>

#include "media/convert/convert_option.h"
#include "media/convert/frame_convert.h"
#include "platform/effects/audio_effect.h"

namespace mivo {

/// The settings of the audio converter.
struct MCAudioFilterParam : MCSoundOption {
    double speed = 1.0;

    /// The caller's effects, then those that stand for the speed, the volume and the mixed-in file.
    std::vector<MCEffectEntry> AllEffects() const;
};

/// The effect graph of one conversion.
struct MCAudioFilter {
    /// More input may come.
    bool ready = false;
    /// The samples of each output frame.
    int frameSize = 0;
    RAE::LinkerFfmpegPtr linker;
};

/// The audio stage between decoder and encoder.
class MCIAudioConvert : public IFrameConvert {};

/// Runs sound through the effect library and hands it out in frames of the encoder's format and size. The last
/// frame is padded with silence.
class MCAudioConvertBase final : public MCIAudioConvert {
public:
    MCAudioConvertBase(MCAudioFilterParam settings, bool fillGaps)
        : settings_(std::move(settings)), fillGaps_(fillGaps) {}

    int InitConvert(const AVCodecContext& decoder, const AVCodecContext& encoder, std::int64_t startTime) override;
    /// The rate, the channels and the sample format may change from frame to frame; no sample is lost when they do.
    int SendFrameConvert(AVFrame& frame) override;
    int GetFrameConvert(AVFrame& frame) override;
    int ResetConvert() override;

private:
    int ConfigureFilter();
    int FollowFormat(const AVFrame& frame);
    int FillGapBefore(const AVFrame& frame);
    int Push(AVFrame& frame, std::int64_t time);

    MCAudioFilterParam settings_;
    bool fillGaps_;
    RAE::AEFormat input_;
    RAE::AEFormat output_;
    /// When the next input frame is due, in samples of the input.
    std::int64_t nextTime_ = 0;
    MCAudioFilter filter_;
};

} // namespace mivo
