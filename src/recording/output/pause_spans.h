#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace mivo {

/// The stretches of time for which a recording is paused, and how far each source's sound has been cut for them.
///
/// Each source's sound arrives at moments of its own, tens of milliseconds apart, and the capture time of each block
/// is late by a varying latency; a cut by either would leave one source with more sound than the other, and the two
/// out of step for the rest of the take. So each source's cut begins with the first sound captured at the pause, as
/// the least late blocks of the last second tell, and takes out exactly the pause's length of sound: both lose the
/// same, and stay as they were lined up. Only where a source's capture times show that it lost sound during the pause
/// is its cut shorter, so that nothing that came after the resume is lost.
///
/// A server that stalls keeps the sound and delivers it in a burst, whose first blocks it stamps as late as a loss
/// would leave them. So a block that only its own capture time puts well beyond the resume is held back until the
/// sound after it tells: where the burst catches up, the blocks after it bring its capture time back, and it is cut as
/// sound of the pause; where its source goes on as late, it lost sound. Safe to use from several threads.
class PauseSpans {
public:
    using Clock = std::chrono::steady_clock;
    /// Frames of a block that stay.
    struct Part {
        int first = 0; ///< The index of the first.
        int last = 0;  ///< The index of the one after the last.
        /// How long the take had been paused before them, all its pauses whose sound was cut: their capture time less
        /// this is their moment in the take, which a pause doesn't move on.
        Clock::duration paused{};

        bool operator==(const Part&) const = default;
    };
    struct Kept {
        /// Frames of silence that go before the parts: a source whose sound came in while the pause ran may have lost
        /// more than its length, since capture times come late, and is given back the rest as silence.
        int silence = 0;
        std::vector<Part> parts;

        bool operator==(const Kept&) const = default;
    };

    void Clear();
    /// Begins a pause unless one runs.
    void Pause(Clock::time_point at);
    /// Ends the running pause, if any.
    void Resume(Clock::time_point at);
    /// Takes the next `frames` frames at `rate` of a source, the first of them captured at `stamp`, which arrived at
    /// `arrival`. Gives what stays of each of the source's blocks whose fate is known by now, the earliest first: none
    /// while this one is held back, else this one and all held back before it.
    std::vector<Kept> Keep(int source, Clock::time_point stamp, int frames, int rate, Clock::time_point arrival);

private:
    struct Span {
        Clock::time_point from;
        std::optional<Clock::time_point> to;
    };
    /// How far a source's cut has come.
    struct Progress {
        std::size_t span = 0;                   ///< The first that it isn't through yet.
        std::optional<Clock::time_point> since; ///< Where the cut for that span began, once it has.
        double droppedSeconds = 0;              ///< By that cut so far.
        Clock::duration paused{};               ///< The lengths of the spans that it is through.
    };
    struct Block {
        Clock::time_point stamp;
        Clock::time_point captured; ///< By the least lateness of the source's last second.
        Clock::time_point arrival;
        double position; ///< Seconds of the source's sound before it.
        int frames;
        int rate;
        /// The latest that it can have been captured, as its own capture time and those of the blocks after it tell.
        Clock::time_point latest;
    };
    /// Of one source.
    struct Cut {
        Progress progress;
        double seconds = 0; ///< Of all its sound so far.
        /// Of its blocks of the last second, by position in seconds, the least late (capture time less position) and
        /// each later one that is less late than all after it: the least lateness stands in front.
        std::deque<std::pair<double, double>> floors;
        std::deque<Block> held; ///< Held back, the earliest first.

        /// When a block at the end of its sound so far was captured, by the least lateness of the last second: a
        /// capture time comes late by a latency that strays from block to block, never early.
        Clock::time_point Captured(Clock::time_point stamp);
    };

    /// What stays of a block that was captured no later than `latest`, as the cut goes on.
    Kept Decide(Progress& progress, const Block& block, Clock::time_point latest) const;
    std::vector<Kept> DecideHeld(Cut& cut) const;

    mutable std::mutex mutex_;
    std::vector<Span> spans_; ///< In the order of time.
    std::map<int, Cut> cuts_;
};

} // namespace mivo
