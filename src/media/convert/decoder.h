#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "media/convert/subtitle.h"
#include "media/probe/error_info.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// Decodes one stream and repairs the times of what comes out. Results are 0 or AVERROR values.
class MCDeCoderBase {
public:
    int InitDeCoder(const AVCodecParameters& parameters, AVRational timeBase, Dictionary options = {});

    /// Takes the packet's contents; an empty packet ends the input. A packet that the codec can't take yet waits
    /// until ReceiveFrame() has made room.
    int SendPacket(AVPacket& packet);

    /// Fills `frame`, or `subtitle` for a subtitle stream. Audio times count samples. A subtitle comes out when the
    /// next one has arrived, which tells when one without an end time ends. After end of file the decoder starts anew.
    int ReceiveFrame(AVFrame& frame, Subtitle& subtitle);

    /// Forgets all that was sent, as a seek requires.
    void FlushDecoder();

    /// Makes it refuse packets. Any thread may call these.
    void Abort() { aborted_ = true; }
    void ResetAbort() { aborted_ = false; }

    /// Null unless it is open.
    AVCodecContext* Context() const { return context_.get(); }
    const MCErrorInfo& GetError() const { return error_; }

private:
    int SendWaitingPackets();
    int ReceiveVideoOrAudio(AVFrame& frame);
    void StampAudio(AVFrame& frame);
    int ReceiveSubtitle(Subtitle& subtitle);
    bool DecodeSubtitle(Subtitle& subtitle);

    CodecContextPtr context_;
    MCErrorInfo error_;
    std::deque<PacketPtr> waiting_;
    /// When the next audio frame is due, in `audioClock_`.
    std::int64_t nextAudioTime_ = 0;
    AVRational audioClock_{0, 1};
    Subtitle heldSubtitle_;
    std::atomic<bool> aborted_{false};
    bool draining_ = false;
};

} // namespace mivo
