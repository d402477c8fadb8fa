#include "media/convert/states/state_demux.h"

#include <algorithm>

#include "media/convert/state_machine.h"

namespace mivo {
namespace {

constexpr std::string_view kLocation = "StateDeMux::StateHandle";
/// A demuxer answers "again" while it searches for the next packet, but not for ever.
constexpr int kMaxEmptyReads = 10000;
/// How far the packets of a whole file may fall short of the duration in its header.
constexpr std::int64_t kDurationTolerance = AV_TIME_BASE / 2;

} // namespace

int StateDeMux::StateHandle(StateMachine& machine) {
    AVPacket& packet = *machine.packet;
    if (const int result = machine.demuxer.GetStreamPacket(packet); result < 0) {
        return OnReadFailure(machine, result);
    }
    emptyReads_ = 0;
    machine.bytesRead += packet.size;
    const AVStream* stream = machine.demuxer.StreamAt(packet.stream_index);
    if (packet.pts != AV_NOPTS_VALUE && !IsCover(stream)) {
        const std::int64_t end = av_sat_add64(packet.pts, packet.duration);
        furthestTime_ = std::max(furthestTime_, av_rescale_q(end, stream->time_base, kMicroseconds));
    }
    const auto* kind = std::ranges::find(kCarriedKinds, stream, [&](AVMediaType k) { return machine.paths[k].input; });
    if (kind == std::end(kCarriedKinds)) {
        return GoTo(State::DeMux);
    }
    machine.currentKind = *kind;
    return Route(machine);
}

int StateDeMux::Route(StateMachine& machine) {
    AVPacket& packet = *machine.packet;
    const MCStreamPath& path = machine.Current();
    if (path.output == nullptr || path.IsFullCover()) {
        return GoTo(State::DeMux);
    }
    if (IsCover(path.input)) {
        packet.pts = packet.dts = 0;
        return GoTo(path.copied ? State::Mux : State::DeMux);
    }
    if (machine.options.shiftToZero) {
        shifter_.Shift(packet, *machine.demuxer.Context(), machine.startTime, machine.lastReadTime);
    }
    if (packet.dts != AV_NOPTS_VALUE) {
        machine.lastReadTime = av_rescale_q(packet.dts, path.input->time_base, kMicroseconds);
    }
    if (path.copied) {
        av_packet_rescale_ts(&packet, path.input->time_base, path.output->time_base);
        return GoTo(State::Mux);
    }
    // To a decoder an empty packet would mean the end.
    return GoTo(packet.size > 0 ? State::DeCode : State::DeMux);
}

int StateDeMux::OnReadFailure(StateMachine& machine, int result) {
    if (result == AVERROR(EAGAIN) && ++emptyReads_ < kMaxEmptyReads) {
        return GoTo(State::DeMux, result);
    }
    if (result == AVERROR_EOF && !EndsEarly(machine)) {
        return GoTo(State::Flush, result);
    }
    return GoTo(State::Error, machine.error.SetError(result == AVERROR_EOF ? AVERROR_INVALIDDATA : result, kLocation));
}

/// Many demuxers report damage as the end of the file. Only the header's duration gives that away, and only for
/// sound: a video's last picture may stand for any time.
bool StateDeMux::EndsEarly(StateMachine& machine) const {
    const AVFormatContext& source = *machine.demuxer.Context();
    const bool hasMovingPictures = machine.Video().input != nullptr && !IsCover(machine.Video().input);
    return machine.Audio().output != nullptr && !hasMovingPictures && furthestTime_ != AV_NOPTS_VALUE &&
           source.duration_estimation_method == AVFMT_DURATION_FROM_STREAM &&
           av_sat_sub64(furthestTime_, std::min<std::int64_t>(machine.startTime, 0)) <
               machine.Duration() - kDurationTolerance;
}

} // namespace mivo
