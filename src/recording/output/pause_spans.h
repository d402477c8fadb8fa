#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace mivo {

/// The stretches of time for which a recording is paused, and how far each source's sound has been cut for them.
///
/// Each source's sound arrives at moments of its own, tens of milliseconds apart, and the capture time of each block
/// is late by a varying latency; a cut by either would leave one source with more sound than the other, and the two
/// out of step for the rest of the take. So each source's cut begins with the first sound captured at the pause, as
/// the least late blocks of the last second tell, and takes out exactly the pause's length of sound: both lose the
/// same, and stay as they were lined up. Only where a source's capture times show that it lost sound during the pause
/// is its cut shorter, so that nothing that came after the resume is lost. Safe to use from several threads.
class PauseSpans {
public:
    using Clock = std::chrono::steady_clock;
    /// Frame indices, the first kept and the one after the last.
    using Part = std::pair<int, int>;
    struct Kept {
        /// Frames of silence that go before the parts: a source whose sound came in while the pause ran may have lost
        /// more than its length, since capture times come late, and is given back the rest as silence.
        int silence = 0;
        std::vector<Part> parts;
    };

    void Clear();
    /// Begins a pause unless one runs.
    void Pause(Clock::time_point at);
    /// Ends the running pause, if any.
    void Resume(Clock::time_point at);
    /// Takes the next `frames` frames at `rate` of a source, the first of them captured at `stamp`: what of them stays.
    Kept Keep(int source, Clock::time_point stamp, int frames, int rate);

private:
    struct Span {
        Clock::time_point from;
        std::optional<Clock::time_point> to;
    };
    /// Of one source.
    struct Cut {
        std::size_t span = 0;                   ///< The first that it isn't through yet.
        std::optional<Clock::time_point> since; ///< Where the cut for that span began, once it has.
        double droppedSeconds = 0;              ///< By that cut so far.
        double seconds = 0;                     ///< Of all its sound so far.
        /// Of its blocks of the last second, by position in seconds, the least late (capture time less position) and
        /// each later one that is less late than all after it: the least lateness stands in front.
        std::deque<std::pair<double, double>> floors;

        /// When a block at the end of its sound so far was captured, by the least lateness of the last second: a
        /// capture time comes late by a latency that strays from block to block, never early.
        Clock::time_point Captured(Clock::time_point stamp);
    };

    mutable std::mutex mutex_;
    std::vector<Span> spans_; ///< In the order of time.
    std::map<int, Cut> cuts_;
};

} // namespace mivo
