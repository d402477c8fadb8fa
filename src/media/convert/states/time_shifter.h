#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// Moves the times of a source's packets so that they start at 0 and run on without jumps. All times that are not a
/// packet's are in microseconds.
class TimeShifter {
public:
    /// `lastReadTime` is the shifted decoding time of the packet before, of whatever stream.
    void Shift(AVPacket& packet, const AVFormatContext& source, std::int64_t startTime, std::int64_t lastReadTime);

private:
    struct Clock {
        /// The latest time, of presentation or decoding, of the packet before.
        std::int64_t last = AV_NOPTS_VALUE;
        /// The decoding time that the next packet should have.
        std::int64_t expected = AV_NOPTS_VALUE;
    };

    void CloseJump(AVPacket& packet, AVRational timeBase, const Clock& clock, std::int64_t lastReadTime);
    static void DropAbsurdTimes(AVPacket& packet, AVRational timeBase, const Clock& clock);
    static void Advance(Clock& clock, AVPacket& packet, const AVStream& stream);

    std::optional<std::int64_t> offset_;
    std::array<Clock, AVMEDIA_TYPE_NB> clocks_;
};

} // namespace mivo
