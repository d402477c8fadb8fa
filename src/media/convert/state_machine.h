#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "media/convert/convert_option.h"
#include "media/convert/decoder.h"
#include "media/convert/encoder.h"
#include "media/convert/frame_convert.h"
#include "media/convert/muxer.h"
#include "media/convert/states/state_base.h"
#include "media/probe/demuxer.h"
#include "media/probe/stream_util.h"

extern "C" {
#include <libavcodec/bsf.h>
}

namespace mivo {

using BitStreamFilterPtr = std::unique_ptr<AVBSFContext, FreeByAddress<av_bsf_free>>;

inline constexpr AVMediaType kNoKind = AVMEDIA_TYPE_UNKNOWN;
/// The kinds that a conversion carries, in the order in which they are set up and drained.
inline constexpr AVMediaType kCarriedKinds[] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE};

/// The way of one stream from the source to the output.
struct MCStreamPath {
    AVStream* input = nullptr;
    /// Null when the stream is left out.
    AVStream* output = nullptr;
    /// Its packets go to the output as they are.
    bool copied = false;
    std::unique_ptr<MCDeCoderBase> decoder;
    /// The image or the audio converter. Subtitles have none.
    std::unique_ptr<IFrameConvert> converter;
    std::unique_ptr<MCEnCoderBase> encoder;
    /// Adds the start codes that a container without global headers needs in copied H.264 or HEVC.
    BitStreamFilterPtr bitStreamFilter;
    bool bitStreamFilterOn = false;
    std::int64_t packetsWritten = 0;

    bool IsReencoded() const { return output != nullptr && !copied; }
    /// A cover takes one picture and no more.
    bool IsFullCover() const { return IsCover(output) && packetsWritten > 0; }
};

/// Looks at the machine before every turn, and may steer or stop it.
class IStateMachineHook {
public:
    virtual ~IStateMachineHook() = default;
    virtual void StatePrepare(StateMachine& machine) = 0;
};

/// One conversion: moves a packet or a frame at a time through demuxer, decoder, converter, encoder and muxer. Its
/// fields are the common ground of the states and the hook, which all run on the thread that calls Run().
class StateMachine {
public:
    /// The paths are UTF-8.
    StateMachine(MCConvertOption convertOptions, std::string source, std::string destination);

    /// Runs to the end and returns the error's code: AVERROR_EXIT when it was stopped first.
    int Run();
    /// The turn that has begun is still completed.
    void Stop();

    MCStreamPath& Current() { return paths.at(currentKind); }
    MCStreamPath& Video() { return paths[AVMEDIA_TYPE_VIDEO]; }
    MCStreamPath& Audio() { return paths[AVMEDIA_TYPE_AUDIO]; }
    MCStreamPath& Subtitles() { return paths[AVMEDIA_TYPE_SUBTITLE]; }

    /// Makes the next re-encoded kind after `cursor` the current one, with an empty packet that will drain its
    /// decoder. False, and no kind is current, when there is none left.
    bool SelectNextToDrain(int& cursor);

    /// The source's duration in microseconds; 0 when it is unknown.
    std::int64_t Duration() const;

    MCConvertOption options;
    const std::string sourcePath;
    const std::string destinationPath;
    MCDeMuxerBase demuxer;
    MCMuxerBase muxer;
    PerKind<MCStreamPath> paths;

    /// The kind of the packet, frame or subtitle in work.
    AVMediaType currentKind = kNoKind;
    const PacketPtr packet = MakePacket();
    const FramePtr frame = MakeFrame();
    Subtitle subtitle;

    State lastState = State::Error;
    State nextState = State::Init;
    /// What the last state's handler returned.
    int lastResult = 0;
    /// The result of the conversion.
    MCErrorInfo error;

    /// The earliest start of the carried streams, and the decoding time of the last packet read. Microseconds.
    std::int64_t startTime = 0;
    std::int64_t lastReadTime = 0;
    std::int64_t bytesRead = 0;
    std::int64_t sourceSize = 0;

    IStateMachineHook* hook = nullptr;

private:
    void RunTurns();

    std::atomic<bool> running_{true};
    std::map<State, std::unique_ptr<StateBase>> states_;
};

} // namespace mivo
