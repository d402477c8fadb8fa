#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/convert/hooks/frame_list.h"
#include "media/convert/hooks/reporting_hook.h"

namespace mivo {

/// Makes the machine convert the source backwards. From the end of the source on it decodes a window of a few seconds,
/// holds its frames, and hands them to the converters last first; then the window before that. A subtitle goes with
/// the window in which it ends.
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
        /// Of the frames' times.
        AVRational timeBase{1, AV_TIME_BASE};
        /// Where the latest frame ever held ends. Handed on, that instant becomes the start.
        std::int64_t end = INT64_MIN;

        bool Carries() const { return end != INT64_MIN; }
        std::int64_t Microseconds(std::int64_t time) const { return av_rescale_q(time, timeBase, kMicroseconds); }
    };

    void Steer(StateMachine& machine) override;
    void StartWindow(StateMachine& machine);
    void Collect(StateMachine& machine);
    bool FitAudio(Track& track, AVFrame& frame, AVRational sourceTimeBase) const;
    void DrainDecoders(StateMachine& machine);
    void HandOn(StateMachine& machine);
    int ReadSubtitles(StateMachine& machine);
    bool HandOnSubtitle(StateMachine& machine);
    void EndWindow(StateMachine& machine);
    void RestartImageConverter(StateMachine& machine);

    /// By kind: video, then audio.
    std::array<Track, 2> tracks_;
    /// The subtitles of the source that are still to come, latest end last. Times in microseconds.
    std::vector<Subtitle> subtitles_;
    /// The image converter gives up what it holds before it starts again for the next window.
    bool drainingImages_ = false;
    /// Where the current window was sought, in microseconds.
    std::optional<std::int64_t> seekTime_;
    bool windowAtStart_ = false;
    bool finished_ = false;
    int drainCursor_ = -1;
    int writeCountdown_ = 0;
};

} // namespace mivo
