#include "recording/output/pause_spans.h"

#include <algorithm>
#include <cmath>

namespace mivo {
namespace {

using Seconds = std::chrono::duration<double>;

/// Capture times of a source's blocks stray from the ones before by up to a few milliseconds. Where the first sound
/// that a pause reaches was captured this long after the pause began, or longer, there was a gap before it: the source
/// lost sound, or began during the pause.
constexpr std::chrono::milliseconds kGap{20};
/// A source's sound that was captured this long after the resume shows that it lost sound during the pause.
constexpr std::chrono::milliseconds kLost{150};
/// How long a block that only its own capture time puts beyond the resume is held back at most, for the sound after it
/// to tell whether it was captured then: a server that stalled catches up with its burst within a read or two. Shorter
/// than what a stop waits for the later source.
constexpr std::chrono::milliseconds kHeldAtMost{150};
/// How far back a source's capture times are looked at for the least late. Clocks drift apart by a fraction of a
/// millisecond in it.
constexpr double kFloorSeconds = 1.0;

} // namespace

void PauseSpans::Clear() {
    const std::lock_guard lock(mutex_);
    spans_.clear();
    cuts_.clear();
}

void PauseSpans::Pause(Clock::time_point at) {
    const std::lock_guard lock(mutex_);
    if (spans_.empty() || spans_.back().to) {
        spans_.push_back({at, std::nullopt});
    }
}

void PauseSpans::Resume(Clock::time_point at) {
    const std::lock_guard lock(mutex_);
    if (!spans_.empty() && !spans_.back().to) {
        spans_.back().to = std::max(at, spans_.back().from);
    }
}

PauseSpans::Clock::time_point PauseSpans::Cut::Captured(Clock::time_point stamp) {
    const double lateness = Seconds(stamp.time_since_epoch()).count() - seconds;
    while (!floors.empty() && floors.back().second >= lateness) {
        floors.pop_back();
    }
    floors.emplace_back(seconds, lateness);
    while (floors.front().first < seconds - kFloorSeconds) {
        floors.pop_front();
    }
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Seconds(seconds + floors.front().second)));
}

std::vector<PauseSpans::Kept> PauseSpans::Keep(int source, Clock::time_point stamp, int frames, int rate,
                                               Clock::time_point arrival) {
    const std::lock_guard lock(mutex_);
    Cut& cut = cuts_[source];
    if ((frames < 1 || rate < 1) && cut.held.empty()) {
        return {{.parts = {{0, std::max(frames, 0), cut.progress.paused}}}};
    }
    Block block{.stamp = stamp,
                .captured = cut.Captured(stamp),
                .arrival = arrival,
                .position = cut.seconds,
                .frames = std::max(frames, 0),
                .rate = std::max(rate, 1),
                .latest = stamp};
    cut.seconds += static_cast<double>(block.frames) / block.rate;
    if (!cut.held.empty()) {
        // Sound is never captured before the sound that comes before it.
        for (Block& earlier : cut.held) {
            earlier.latest = std::min(earlier.latest, stamp - std::chrono::duration_cast<Clock::duration>(
                                                                  Seconds(block.position - earlier.position)));
        }
        cut.held.push_back(block);
        const bool caughtUp = stamp - block.captured < kGap;
        return caughtUp || arrival - cut.held.front().arrival >= kHeldAtMost ? DecideHeld(cut) : std::vector<Kept>{};
    }
    Progress byStamp = cut.progress;
    Kept kept = Decide(byStamp, block, stamp);
    if (Progress byLeastLate = cut.progress; Decide(byLeastLate, block, block.captured) != kept) {
        cut.held.push_back(block);
        return {};
    }
    cut.progress = byStamp;
    return {std::move(kept)};
}

std::vector<PauseSpans::Kept> PauseSpans::DecideHeld(Cut& cut) const {
    std::vector<Kept> decided;
    for (const Block& block : cut.held) {
        decided.push_back(Decide(cut.progress, block, block.latest));
    }
    cut.held.clear();
    return decided;
}

PauseSpans::Kept PauseSpans::Decide(Progress& cut, const Block& block, Clock::time_point latest) const {
    const int frames = block.frames;
    const int rate = block.rate;
    const Clock::time_point begin = block.captured;
    const auto timeOf = [&](int frame) {
        return begin + std::chrono::duration_cast<Clock::duration>(Seconds(frame) / rate);
    };
    // The first frame captured at or after a moment, counting from when the first was.
    const auto frameAt = [&](Clock::time_point moment, Clock::time_point first) {
        return static_cast<int>(std::clamp(std::ceil(Seconds(moment - first).count() * rate), 0.0, double(frames)));
    };
    Kept kept;
    const auto keep = [&](int from, int to) {
        if (to > from) {
            kept.parts.push_back({from, to, cut.paused});
        }
    };
    int frame = 0;
    while (frame < frames && cut.span < spans_.size()) {
        const Span& span = spans_[cut.span];
        if (!cut.since) {
            const int first = frameAt(span.from, begin);
            keep(frame, first);
            frame = first;
            if (frame == frames) {
                break;
            }
            // What was captured after a gap is cut only as far as the pause reaches beyond it.
            cut.since = timeOf(frame) > span.from + kGap ? timeOf(frame) : span.from;
            cut.droppedSeconds = 0;
        }
        if (!span.to) {
            cut.droppedSeconds += static_cast<double>(frames - frame) / rate;
            frame = frames;
            break;
        }
        const double length = std::max(Seconds(*span.to - *cut.since).count(), 0.0);
        long owed = std::lround((length - cut.droppedSeconds) * rate);
        if (owed < 0) {
            // Only the first block after the resume finds that it lost too much, at its start.
            kept.silence = static_cast<int>(std::min<long>(-owed, rate));
            owed = 0;
        }
        // By the latest that the block can have been captured: only a loss brings it that far beyond the resume.
        const int lost = frameAt(*span.to + kLost, latest);
        const int last =
            std::min({frames, frame + static_cast<int>(std::min<long>(owed, frames)), std::max(lost, frame)});
        cut.droppedSeconds += static_cast<double>(last - frame) / rate;
        const bool through = last - frame >= owed || lost < frames;
        frame = last;
        if (through) {
            // Whatever the source lost, what it keeps from here on comes the span's length later than without it.
            cut.paused += *span.to - span.from;
            ++cut.span;
            cut.since.reset();
        }
    }
    keep(frame, frames);
    return kept;
}

} // namespace mivo
