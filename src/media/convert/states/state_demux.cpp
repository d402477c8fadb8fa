/*
 * Reads one packet a turn and chooses its way by the stream it belongs to: copied packets go
 * straight to the muxing state, those to be re-encoded go to the decoder, and the rest are dropped
 * by reading again. The end of the source leads to the flush.
 */
#include "media/convert/states/state_demux.h"

#include <algorithm>

#include "media/convert/state_machine.h"

namespace mivo {
namespace {

constexpr std::string_view kLocation = "StateDeMux::StateHandle";
/// A demuxer answers "again" while it searches for the next packet, but not for ever.
constexpr int kMaxEmptyReads = 10000;

} // namespace

int StateDeMux::StateHandle(StateMachine& machine) {
    AVPacket& packet = *machine.packet;
    if (const int result = machine.demuxer.GetStreamPacket(packet); result < 0) {
        return OnReadFailure(machine, result);
    }
    emptyReads_ = 0;
    machine.bytesRead += packet.size;
    const AVStream* stream = machine.demuxer.StreamAt(packet.stream_index);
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
    // A cover to be re-encoded is dropped here, because StateFlush feeds the attached picture to
    // the decoder itself.
    if (IsCover(path.input)) {
        packet.pts = packet.dts = 0;
        return GoTo(path.copied ? State::Mux : State::DeMux);
    }
    if (machine.options.shiftToZero) {
        shifter_.Shift(packet, *machine.demuxer.Context(), machine.startTime, machine.lastReadTime);
    }
    // This must follow the shift, which needs the time of the packet before, and precede the
    // rescaling below, which leaves the input's time base.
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
    // Only empty reads in a row count, as a packet resets the counter. The 10000th fails the
    // conversion with AVERROR(EAGAIN).
    if (result == AVERROR(EAGAIN) && ++emptyReads_ < kMaxEmptyReads) {
        return GoTo(State::DeMux, result);
    }
    if (result == AVERROR_EOF) {
        return GoTo(State::Flush, result);
    }
    return GoTo(State::Error, machine.error.SetError(result, kLocation));
}

} // namespace mivo
