/*
 * Adds one offset, shared by all streams, to the times of each packet, and keeps a clock for each
 * kind that predicts the next decoding time. Where the format allows jumps, a jump changes the
 * offset and so moves the later packets of every stream; elsewhere absurd times are erased. The
 * clock is advanced last, from the corrected times.
 */
#include "media/convert/states/time_shifter.h"

#include <algorithm>

#include "media/probe/stream_util.h"

namespace mivo {
namespace {

/// In a format whose times may jump, a longer step forward or back is a jump.
constexpr std::int64_t kLongestStep = 10 * std::int64_t{AV_TIME_BASE};
constexpr std::int64_t kLongestStepBack = AV_TIME_BASE / 10;
/// In any other format, a time so far off is damage.
constexpr std::int64_t kAbsurdStep = 30 * 3600 * std::int64_t{AV_TIME_BASE};

bool IsSet(std::int64_t time) {
    return time != AV_NOPTS_VALUE;
}

bool IsApart(std::int64_t a, std::int64_t b, std::int64_t limit) {
    const std::int64_t distance = av_sat_sub64(a, b);
    return distance < -limit || distance > limit;
}

void Move(AVPacket& packet, AVRational timeBase, std::int64_t microseconds) {
    // At a time base of 1/90000, -1400000 microseconds become -126000 ticks.
    const std::int64_t ticks = av_rescale_q(microseconds, kMicroseconds, timeBase);
    for (std::int64_t* time : {&packet.pts, &packet.dts}) {
        *time = IsSet(*time) ? av_sat_add64(*time, ticks) : *time;
    }
}

} // namespace

void TimeShifter::Shift(AVPacket& packet, const AVFormatContext& source, std::int64_t startTime,
                        std::int64_t lastReadTime) {
    const AVStream& stream = *source.streams[packet.stream_index];
    // Only the first packet takes the offset from startTime; later ones keep it with all
    // corrections made since.
    offset_ = offset_.value_or(-startTime);
    Move(packet, stream.time_base, *offset_);

    const AVMediaType kind = stream.codecpar->codec_type;
    if (kind == AVMEDIA_TYPE_SUBTITLE) {
        // Subtitles have pauses of any length.
        return;
    }
    Clock& clock = clocks_.at(kind);
    if ((source.iformat->flags & AVFMT_TS_DISCONT) != 0) {
        CloseJump(packet, stream.time_base, clock, lastReadTime);
    } else {
        DropAbsurdTimes(packet, stream.time_base, clock);
    }
    Advance(clock, packet, stream);
}

void TimeShifter::CloseJump(AVPacket& packet, AVRational timeBase, const Clock& clock, std::int64_t lastReadTime) {
    const std::int64_t time = RescaleTime(packet.dts, timeBase, kMicroseconds);
    if (!IsSet(time)) {
        return;
    }
    // Without a prediction for this kind, the last packet read from any stream gives the time to
    // compare with.
    const std::int64_t due = IsSet(clock.expected) ? clock.expected : lastReadTime;
    // With last at 5000000 and expected at 4960000, a packet at 4800000 went back, since 4900000
    // is still below last. The correction is then 160000.
    const bool wentBack = IsSet(clock.expected) && av_sat_add64(time, kLongestStepBack) < clock.last;
    if (wentBack || IsApart(time, due, kLongestStep)) {
        const std::int64_t correction = av_sat_sub64(due, time);
        offset_ = av_sat_add64(*offset_, correction);
        // The packet already carries the old offset, so it is moved by the difference alone.
        Move(packet, timeBase, correction);
    }
}

void TimeShifter::DropAbsurdTimes(AVPacket& packet, AVRational timeBase, const Clock& clock) {
    if (!IsSet(packet.dts) || !IsSet(clock.expected)) {
        return;
    }
    for (std::int64_t* time : {&packet.pts, &packet.dts}) {
        if (IsApart(RescaleTime(*time, timeBase, kMicroseconds), clock.expected, kAbsurdStep)) {
            *time = AV_NOPTS_VALUE;
        }
    }
}

void TimeShifter::Advance(Clock& clock, AVPacket& packet, const AVStream& stream) {
    // Also refills a decoding time that DropAbsurdTimes has just erased.
    if (!IsSet(packet.dts)) {
        packet.dts = RescaleTime(clock.expected, kMicroseconds, stream.time_base);
    }
    // With a delay of 2 frames of 40 ticks, a first packet shown at 80 is decoded at 0.
    if (!IsSet(packet.dts) && IsSet(packet.pts) && !IsSet(clock.last)) {
        // Reordered video is decoded some frames ahead, and Matroska leaves its first decoding times out.
        packet.dts = packet.pts - stream.codecpar->video_delay * packet.duration;
    }
    clock.last = std::max(RescaleTime(packet.pts, stream.time_base, kMicroseconds),
                          RescaleTime(packet.dts, stream.time_base, kMicroseconds));
    const bool known = IsSet(packet.dts) && packet.duration > 0;
    // Without a duration nothing is predicted: the next packet is then checked against
    // lastReadTime, or not at all where jumps aren't expected.
    clock.expected = known ? av_rescale_q(av_sat_add64(packet.dts, packet.duration), stream.time_base, kMicroseconds)
                           : AV_NOPTS_VALUE;
}

} // namespace mivo
