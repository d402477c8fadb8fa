#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "media/convert/hooks/frame_list.h"
#include "media/convert/hooks/reporting_hook.h"

namespace mivo {

/// Makes the machine convert the source backwards. From the end of the source on it decodes a window of a few seconds,
/// holds its frames, and hands them to the converters last first; then the window before that.
class UpEndHook final : public ReportingHook {
public:
    using ReportingHook::ReportingHook;

private:
    /// The video or the audio of the current window. Times are those of the decoded frames. Each kind has its own
    /// window end, because a seek lands at a different time for each.
    struct Track {
        MCFrameList frames;
        /// What lies at or after it has been handed on.
        std::int64_t windowEnd = INT64_MAX;
        std::int64_t earliest = INT64_MAX;
        /// The time of the first frame after the seek.
        std::optional<std::int64_t> first;
        bool done = false;
    };

    void Steer(StateMachine& machine) override;
    void StartWindow(StateMachine& machine);
    void Collect(StateMachine& machine);
    bool FitAudio(Track& track, AVFrame& frame, AVRational sourceTimeBase) const;
    void DrainDecoders(StateMachine& machine);
    void HandOn(StateMachine& machine);

    /// By kind: video, then audio.
    std::array<Track, 2> tracks_;
    /// Where the current window was sought, in microseconds.
    std::optional<std::int64_t> seekTime_;
    bool windowAtStart_ = false;
    bool finished_ = false;
    int drainCursor_ = -1;
    int writeCountdown_ = 0;
};

} // namespace mivo
