/*
 * Acts on the machine's transitions: it measures the frame interval before the first read, sends
 * the machine back to the decoder when a picture falls into an interval already served, and
 * reports reading and writing on separate countdowns.
 */
#include "media/convert/hooks/convert_hook.h"

namespace mivo {

void ConvertHook::Steer(StateMachine& machine) {
    const State last = machine.lastState;
    const State next = machine.nextState;
    const int interval = machine.options.progressInterval;
    if (last == State::Init && next == State::DeMux) {
        MeasureFrameInterval(machine);
    } else if (last == State::DeMux && IsDue(readCountdown_, interval)) {
        ReportRead(machine);
        // A packet that goes straight to the muxer is a copied one, so its time is in the output
        // stream's base.
        if (next == State::Mux) {
            ReportWritten(machine, machine.packet->dts, machine.Current().output->time_base);
        }
    } else if (last == State::DeCode && next == State::Convert && machine.currentKind == AVMEDIA_TYPE_VIDEO) {
        DropSurplusFrame(machine);
    } else if (last == State::EnCode && next == State::Mux && IsDue(writeCountdown_, interval)) {
        ReportWritten(machine, machine.packet->dts, machine.Current().encoder->Context()->time_base);
    }
}

void ConvertHook::MeasureFrameInterval(StateMachine& machine) {
    constexpr int kLargestScaleTerm = 1000;
    if (AVStream* video = machine.Video().input) {
        const AVRational scale = av_d2q(machine.options.frameRateScale, kLargestScaleTerm);
        const AVRational rate = SourceFrameRate(*machine.demuxer.Context(), *video);
        // A source rate of 30 with a scale of 0.5 gives an interval of 1/15.
        frameInterval_ = av_inv_q(IsPositive(scale) ? av_mul_q(rate, scale) : rate);
    }
}

void ConvertHook::DropSurplusFrame(StateMachine& machine) {
    if (machine.frame->pts == AV_NOPTS_VALUE) {
        return;
    }
    // Rounds to the nearest interval: at 1/25 the times 0, 10 and 40 ms give 0, 0 and 1, so the
    // second picture is dropped.
    const std::int64_t index = av_rescale_q(machine.frame->pts, machine.Video().input->time_base, frameInterval_);
    if (index > lastFrameIndex_) {
        lastFrameIndex_ = index;
        return;
    }
    av_frame_unref(machine.frame.get());
    machine.lastState = State::Convert;
    machine.nextState = State::DeCode;
}

} // namespace mivo
