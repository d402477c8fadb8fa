/*
 * Holds the handlers that carry data from decoder to muxer, and those that set up, drain and fail
 * a conversion. Each handler works on the path of the current kind, turns the result of its
 * component into the next state, and uses lastState to decide whether to feed that component or
 * only to fetch more from it. At the end of the source StateFlush is entered again and again, each
 * time passing the end on to the next component of the kind being drained.
 */
#include "media/convert/states/states.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "media/convert/conversion_setup.h"
#include "media/convert/state_machine.h"

namespace mivo {
namespace {

/// Where a stage leads: onward with its output, back for more input, or to the flush when it is drained.
State After(int result, State onward, State back) {
    if (result >= 0) {
        return onward;
    }
    if (result == AVERROR(EAGAIN)) {
        return back;
    }
    return result == AVERROR_EOF ? State::Flush : State::Error;
}

/// Whether the packet's units begin with their lengths, as in MP4, rather than with start codes.
bool LacksStartCode(const AVPacket& packet, const AVCodecParameters& output) {
    // Read big-endian, the start code 00 00 00 01 gives 1, and 00 00 01 xx gives 1 after the
    // shift. The latter may also be a length: 00 00 01 41 is 321. Then extradata that begins with
    // 1, as the MP4 configuration records do, decides for a length. The caller makes sure that
    // four bytes are there.
    const std::uint32_t head = AV_RB32(packet.data);
    return head != 1 && (head >> 8 != 1 || (output.extradata_size > 0 && output.extradata[0] == 1));
}

int FilterBitStream(MCStreamPath& path, AVPacket& packet) {
    constexpr int kShortestUnit = 5;
    if (!path.bitStreamFilter || packet.size < kShortestUnit) {
        return 0;
    }
    // Once one packet has lacked start codes, the filter stays on for the rest of the stream.
    path.bitStreamFilterOn = path.bitStreamFilterOn || LacksStartCode(packet, *path.output->codecpar);
    if (!path.bitStreamFilterOn) {
        return 0;
    }
    // On success the filter takes over the packet's reference and leaves it blank, so the same
    // packet can receive the output.
    const int result = av_bsf_send_packet(path.bitStreamFilter.get(), &packet);
    return result < 0 ? result : av_bsf_receive_packet(path.bitStreamFilter.get(), &packet);
}

int Write(MCMuxerBase& muxer, MCStreamPath& path, AVPacket& packet) {
    packet.stream_index = path.output->index;
    int result = FilterBitStream(path, packet);
    if (result < 0) {
        return result;
    }
    // Copied packets already got the output's time base in StateDeMux; rescaling them again would
    // distort their times.
    if (!path.copied) {
        av_packet_rescale_ts(&packet, path.encoder->Context()->time_base, path.output->time_base);
    }
    result = muxer.WritePacket(packet);
    path.packetsWritten += result >= 0 ? 1 : 0;
    return result;
}

/// The record that explains the failure: the first that holds one, in the order demuxer, decoders, the machine's
/// own (which the set-up and the muxing state fill), encoders, muxer, image converter, audio converter.
const MCErrorInfo* ErrorToReport(const StateMachine& machine) {
    const auto hasMessage = [](const MCErrorInfo& record) { return !record.message.empty(); };
    // Takes a pointer to a member of MCStreamPath, so that one search serves decoders, encoders
    // and converters. Paths without that component are passed over.
    const auto first = [&](auto component) -> const MCErrorInfo* {
        for (const MCStreamPath& path : machine.paths) {
            if (path.*component && hasMessage((path.*component)->GetError())) {
                return &(path.*component)->GetError();
            }
        }
        return nullptr;
    };
    const MCErrorInfo* const candidates[] = {
        hasMessage(machine.demuxer.GetError()) ? &machine.demuxer.GetError() : nullptr,
        first(&MCStreamPath::decoder),
        machine.error.code != 0 ? &machine.error : nullptr,
        first(&MCStreamPath::encoder),
        hasMessage(machine.muxer.GetError()) ? &machine.muxer.GetError() : nullptr,
        first(&MCStreamPath::converter)};
    const auto found = std::ranges::find_if(candidates, [](const MCErrorInfo* record) { return record != nullptr; });
    return found != std::end(candidates) ? *found : nullptr;
}

} // namespace

int StateInit::StateHandle(StateMachine& machine) {
    const int result = SetUpConversion(machine);
    return GoTo(result < 0 ? State::Error : State::DeMux, result);
}

int StateDeCode::StateHandle(StateMachine& machine) {
    MCDeCoderBase& decoder = *machine.Current().decoder;
    // Entered from a later stage, the decoder is only asked for another frame: by then the shared
    // packet may hold encoded output.
    if (machine.lastState == State::DeMux || machine.lastState == State::Flush) {
        decoder.SendPacket(*machine.packet);
    }
    const int result = decoder.ReceiveFrame(*machine.frame, machine.subtitle);
    return GoTo(IsFailure(result) ? State::DeMux : After(result, State::Convert, State::DeMux), result);
}

int StateConvert::StateHandle(StateMachine& machine) {
    const MCStreamPath& path = machine.Current();
    if (!path.converter) {
        return GoTo(State::EnCode);
    }
    // Entered from EnCode, this only fetches what the converter still has; entered from Flush,
    // what ResetConvert has left to fetch.
    int result = machine.lastState == State::DeCode ? path.converter->SendFrameConvert(*machine.frame) : 0;
    if (result == AVERROR(EINVAL) && path.converter->GetError().code == 0) {
        // It only didn't want this frame.
        result = AVERROR(EAGAIN);
    }
    if (result == 0) {
        result = path.converter->GetFrameConvert(*machine.frame);
    }
    // The converter counts audio time in samples at the encoder's rate: with 48000 Hz and a time
    // base of 1/1000, 48000 becomes 1000.
    if (result == 0 && machine.currentKind == AVMEDIA_TYPE_AUDIO) {
        const AVCodecContext& encoder = *path.encoder->Context();
        machine.frame->pts = RescaleTime(machine.frame->pts, {1, encoder.sample_rate}, encoder.time_base);
    }
    return GoTo(After(result, State::EnCode, State::DeCode), result);
}

int StateEnCode::StateHandle(StateMachine& machine) {
    const MCStreamPath& path = machine.Current();
    int result = 0;
    if (machine.lastState == State::Convert) {
        result = path.encoder->SendFrame(machine.frame.get(), &machine.subtitle);
    }
    if (result == 0) {
        result = path.encoder->EnCodeFrame(*machine.packet);
    }
    // Without a converter the way back must skip Convert. That state would pass straight on to
    // EnCode, which would then see Convert as the last state and send the same frame again.
    return GoTo(After(result, State::Mux, path.converter ? State::Convert : State::DeCode), result);
}

int StateMux::StateHandle(StateMachine& machine) {
    MCStreamPath& path = machine.Current();
    const int result = path.IsFullCover() ? 0 : Write(machine.muxer, path, *machine.packet);
    // A failed write of a copied packet may be tolerated, but not a full disk, which would fail
    // the later writes too.
    const bool passOver = path.copied && !machine.options.stopOnCopyWriteError && result != AVERROR(ENOSPC);
    if (result < 0 && !passOver) {
        return GoTo(State::Error, machine.error.SetError(result, "StateMux::StateHandle"));
    }
    if (result < 0) {
        // A packet that is passed over explains no later failure.
        machine.muxer.ClearError();
    }
    return GoTo(path.copied ? State::DeMux : State::EnCode);
}

int StateFlush::StateHandle(StateMachine& machine) {
    // The state that led here tells how far the draining is. From DeMux the source has ended, and
    // from EnCode one kind is done, so the next is due. With a converter, a kind runs DeCode,
    // Flush, Convert, Flush, EnCode, with Mux for each packet, and then Flush again.
    if (machine.lastState == State::DeMux || machine.lastState == State::EnCode) {
        return machine.SelectNextToDrain(cursor_) ? DrainNextDecoder(machine) : Finish(machine);
    }
    const MCStreamPath& path = machine.Current();
    if (machine.lastState == State::DeCode && path.converter) {
        const int result = path.converter->ResetConvert();
        return GoTo(IsFailure(result) ? State::Error : State::Convert, result);
    }
    // A null frame tells the encoder that no more will come. EnCode, entered from Flush, then only
    // fetches packets until the encoder reports its end.
    const int result = path.encoder->SendFrame(nullptr, nullptr);
    return GoTo(IsFailure(result) ? State::Error : State::EnCode, result);
}

int StateFlush::DrainNextDecoder(StateMachine& machine) {
    const MCStreamPath& path = machine.Current();
    if (IsCover(path.input)) {
        // The demuxing state passes over a cover that is to be re-encoded. Its turn is now.
        const PacketPtr picture = MakePacket();
        // The new reference has its own time fields, so setting them to 0 leaves the stream's
        // attached picture as it was.
        if (const int result = av_packet_ref(picture.get(), &path.input->attached_pic); result < 0) {
            return GoTo(State::Error, result);
        }
        picture->pts = picture->dts = 0;
        path.decoder->SendPacket(*picture);
    }
    // DeCode, entered from Flush, sends the empty packet made by SelectNextToDrain. A cover's
    // decoder thus gets its picture first and the end right after.
    return GoTo(State::DeCode);
}

int StateFlush::Finish(StateMachine& machine) {
    // An output without any of the sound, or without anything at all, is no conversion of the source.
    const auto hasContent = [](const MCStreamPath& path) { return path.packetsWritten > 0; };
    if (machine.Audio().output != nullptr ? !hasContent(machine.Audio())
                                          : std::ranges::none_of(machine.paths, hasContent)) {
        return GoTo(State::Error, machine.error.SetError(AVERROR_INVALIDDATA, "StateFlush::StateHandle"));
    }
    const int result = machine.muxer.WriteTrailer();
    return GoTo(result < 0 ? State::Error : State::End, result);
}

int StateError::StateHandle(StateMachine& machine) {
    if (const MCErrorInfo* record = ErrorToReport(machine)) {
        machine.error = *record;
    } else {
        // lastResult still belongs to the state that failed, as it is replaced only after this
        // handler returns. If it holds no error, AVERROR_UNKNOWN keeps the conversion from passing
        // for a success.
        machine.error.SetError(machine.lastResult < 0 ? machine.lastResult : AVERROR_UNKNOWN,
                               machine.lastState == State::Init ? "StateInit::StateHandle" : "StateError::StateHandle");
    }
    return GoTo(State::End);
}

} // namespace mivo
