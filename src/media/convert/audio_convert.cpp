/*
 * Turns decoded audio into frames of the size and format an encoder wants, through a graph of
 * effects. InitConvert must come first, since it creates the graph that the other calls use;
 * SendFrameConvert then feeds frames, and GetFrameConvert is called until it returns EAGAIN.
 * ResetConvert ends the input, after which GetFrameConvert drains the rest up to EOF. Throughout,
 * nextTime_ holds the time expected for the next input frame, in samples at the current input
 * rate.
 */
#include "media/convert/audio_convert.h"

#include <algorithm>

namespace mivo {
namespace {

constexpr int kDefaultFrameSize = 2048;
constexpr int kMostChannels = 8;
constexpr int kPercent = 100;
constexpr int kUnchanged = -1;
constexpr double kLongestUnfilledGap = 0.1;

RAE::IAEArg& AddEffect(std::vector<MCEffectEntry>& effects, RAE::AEEffectType type) {
    effects.push_back({type, {}});
    return *effects.back().args.Get();
}

MCEffectEntry DownMix() {
    MCEffectEntry entry{RAE::AE_EFFECT_FORMAT, {}};
    entry.args.Get()->SetInt(RAE::kArgChannelsOut, kMostChannels);
    entry.args.Get()->SetInt(RAE::kArgRateOut, kUnchanged);
    entry.args.Get()->SetInt(RAE::kArgFormatOut, kUnchanged);
    return entry;
}

} // namespace

std::vector<MCEffectEntry> MCAudioFilterParam::AllEffects() const {
    std::vector<MCEffectEntry> all = effects;
    // A tempo effect already in the list takes precedence, so the speed isn't applied twice.
    if (speed != 1.0 && std::ranges::find(all, RAE::AE_EFFECT_TEMPO, &MCEffectEntry::type) == all.end()) {
        AddEffect(all, RAE::AE_EFFECT_TEMPO).SetFloat(RAE::kArgTempoRatio, static_cast<float>(speed));
    }
    if (volumeRatio != 1.0) {
        AddEffect(all, RAE::AE_EFFECT_VOLUME).SetFloat(RAE::kArgVolumeRatio, static_cast<float>(volumeRatio));
    }
    if (!mixFilePath.empty()) {
        RAE::IAEArg& mix = AddEffect(all, RAE::AE_EFFECT_MIX_FILE);
        mix.SetBool(RAE::kArgMixRepeat, true);
        mix.SetText(RAE::kArgMixFileName, mixFilePath);
        mix.SetInt64(RAE::kArgMixStart, mixStart);
        mix.SetInt64(RAE::kArgMixCount, av_sat_sub64(mixEnd, mixStart));
        mix.SetInt(RAE::kArgMixVolumeDst, static_cast<int>(mixVolume * kPercent));
        mix.SetInt(RAE::kArgMixVolumeSrc, kPercent);
    }
    return all;
}

int MCAudioConvertBase::InitConvert(const AVCodecContext& decoder, const AVCodecContext& encoder,
                                    std::int64_t startTime) {
    if (startTime != kKeepTime) {
        nextTime_ = startTime;
    } else if (input_.rate > 0) {
        // Converts the kept time to the new rate and so must run before input_ is replaced: 44100
        // samples at 44.1 kHz become 48000 at 48 kHz.
        nextTime_ = av_rescale(nextTime_, decoder.sample_rate, input_.rate);
    }
    input_ = RAE::FormatOf(decoder);
    output_ = RAE::FormatOf(encoder);
    filter_.frameSize = encoder.frame_size > 0 ? encoder.frame_size : kDefaultFrameSize;
    return ConfigureFilter();
}

int MCAudioConvertBase::ConfigureFilter() {
    std::vector<MCEffectEntry> effects = settings_.AllEffects();
    if (input_.channels > kMostChannels) {
        // Goes to the front so that the other effects get at most 8 channels.
        effects.insert(effects.begin(), DownMix());
    }
    filter_.linker = RAE::__gnrLinkerFfmpeg();
    for (const MCEffectEntry& entry : effects) {
        if (const RAE::EffectPtr effect = RAE::__gnrEffect(entry.type)) {
            effect->GetArg()->CopyFrom(*entry.args.Get());
            filter_.linker->Append(0, effect);
        }
    }
    // Besides success, `ready` tells GetFrameConvert that more input may come; ResetConvert clears
    // it to start draining.
    filter_.ready = filter_.linker->SetFormat(0, input_, output_) == 0 && filter_.linker->Build(RAE::kBuildStart) == 0;
    return filter_.ready ? 0 : error_.SetError(AVERROR(EIO), "MCAudioConvertBase::ConfigureFilter");
}

int MCAudioConvertBase::SendFrameConvert(AVFrame& frame) {
    // Comes first because it rescales nextTime_, against which the gap is measured.
    int result = FollowFormat(frame);
    if (result >= 0 && fillGaps_) {
        result = FillGapBefore(frame);
    }
    if (result >= 0) {
        // With gap filling the stream runs on without breaks, so the frame's own time is ignored
        // here; otherwise it is used where the frame has one.
        result = Push(frame, fillGaps_ || frame.pts == AV_NOPTS_VALUE ? nextTime_ : frame.pts);
    }
    av_frame_unref(&frame);
    return error_.Check(result, "MCAudioConvertBase::SendFrameConvert");
}

int MCAudioConvertBase::FollowFormat(const AVFrame& frame) {
    const RAE::AEFormat format = RAE::FormatOf(frame);
    if (format == input_) {
        return 0;
    }
    if (input_.rate > 0) {
        nextTime_ = av_rescale(nextTime_, format.rate, input_.rate);
    }
    input_ = format;
    // The running graph adapts; a new one would lose what this one holds.
    return filter_.linker->SetFormat(0, input_, output_) == 0 ? 0 : AVERROR(EIO);
}

int MCAudioConvertBase::FillGapBefore(const AVFrame& frame) {
    const std::int64_t gap = frame.pts != AV_NOPTS_VALUE ? av_sat_sub64(frame.pts, nextTime_) : 0;
    // At 48000 Hz a gap of 4800 samples stays unfilled and one of 4801 is filled. Small gaps add
    // up, because nextTime_ falls behind the frames' times, until the sum passes the limit.
    // Overlaps give a negative gap and are left alone, as are gaps from INT32_MAX up.
    if (static_cast<double>(gap) <= frame.sample_rate * kLongestUnfilledGap || gap >= INT32_MAX) {
        return 0;
    }
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const FramePtr silence = MakeAudioFrame(format, input_.channels, input_.rate, static_cast<int>(gap));
    if (!silence) {
        return AVERROR(ENOMEM);
    }
    av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, input_.channels, format);
    return Push(*silence, nextTime_);
}

int MCAudioConvertBase::Push(AVFrame& frame, std::int64_t time) {
    // Counted in source samples, before the speed is applied: at speed 2 a frame at 96000 is sent
    // with pts 48000, yet nextTime_ advances by its full length.
    nextTime_ = av_sat_add64(time, frame.nb_samples);
    // The output starts at the first frame's time, which a change of speed moves as it moves the picture's.
    frame.pts = settings_.speed == 1.0 ? time : static_cast<std::int64_t>(static_cast<double>(time) / settings_.speed);
    return filter_.linker->PushFrame(0, &frame) == frame.nb_samples ? 0 : AVERROR(EIO);
}

int MCAudioConvertBase::GetFrameConvert(AVFrame& frame) {
    av_frame_unref(&frame);
    const int available = filter_.linker->Available();
    // While input may follow, more than one full frame must be waiting: with a size of 1024, 1024
    // samples give EAGAIN and 1025 give a frame. After ResetConvert any remainder is taken, and
    // EOF follows once nothing is left.
    if (filter_.ready && available <= filter_.frameSize) {
        return AVERROR(EAGAIN);
    }
    if (available == 0) {
        return AVERROR_EOF;
    }
    const FramePtr taken = filter_.linker->TakeFrame(filter_.frameSize, !filter_.ready);
    if (!taken) {
        return error_.SetError(AVERROR(EIO), "MCAudioConvertBase::GetFrameConvert");
    }
    taken->nb_samples = filter_.frameSize;
    av_frame_move_ref(&frame, taken.get());
    return 0;
}

int MCAudioConvertBase::ResetConvert() {
    filter_.ready = false;
    const bool ended = filter_.linker->Build(RAE::kBuildEndOfInput) == 0;
    return ended ? 0 : error_.SetError(AVERROR(EIO), "MCAudioConvertBase::ResetConvert");
}

} // namespace mivo
