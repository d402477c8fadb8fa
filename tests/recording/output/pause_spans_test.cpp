#include "recording/output/pause_spans.h"

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <ostream>

namespace mivo {
namespace {

using std::chrono::milliseconds;
using testing::ElementsAre;

/// Frames of a source's sound that stay, counted from its first frame, and the pauses' length before them; silence
/// that it is given is a part from -1 of that length.
struct Stays {
    int first;
    int last;
    int pausedMs = 0;

    bool operator==(const Stays&) const = default;
    friend void PrintTo(const Stays& part, std::ostream* out) {
        *out << "{" << part.first << ", " << part.last << ", paused " << part.pausedMs << " ms}";
    }
};

PauseSpans::Clock::time_point At(int milliseconds) {
    return PauseSpans::Clock::time_point(std::chrono::milliseconds(milliseconds));
}

/// Feeds a source blocks of 100 frames at 1 kHz, captured at the given moments and arriving at the given ones (else
/// as their last frame is captured), and gives the parts of its sound that stay. `Before` runs before the block of
/// that index.
std::vector<Stays> Feed(PauseSpans& pauses, int source, const std::vector<int>& blocksMs, std::size_t beforeIndex = 0,
                        const std::function<void()>& before = {}, const std::vector<int>& arrivalsMs = {}) {
    std::vector<Stays> kept;
    std::deque<int> offsets; ///< Of the blocks whose fate is still to come.
    for (std::size_t index = 0; index < blocksMs.size(); ++index) {
        if (before && index == beforeIndex) {
            before();
        }
        offsets.push_back(static_cast<int>(index) * 100);
        const int arrival = index < arrivalsMs.size() ? arrivalsMs[index] : blocksMs[index] + 100;
        for (const auto& [silence, parts] : pauses.Keep(source, At(blocksMs[index]), 100, 1000, At(arrival))) {
            const int offset = offsets.front();
            offsets.pop_front();
            if (silence > 0) {
                kept.push_back({-1, silence});
            }
            for (const auto& [first, last, paused] : parts) {
                const int pausedMs = static_cast<int>(std::chrono::round<milliseconds>(paused).count());
                if (!kept.empty() && kept.back().last == offset + first && kept.back().pausedMs == pausedMs) {
                    kept.back().last = offset + last;
                } else {
                    kept.push_back({offset + first, offset + last, pausedMs});
                }
            }
        }
    }
    EXPECT_THAT(offsets, testing::IsEmpty()) << "blocks held back at the end";
    return kept;
}

/// Blocks captured every 100 ms from `fromMs` to `toMs`, each late by the next of `lateMs`.
std::vector<int> Blocks(int fromMs, int toMs, std::vector<int> lateMs = {0}) {
    std::vector<int> blocks;
    for (int at = fromMs; at <= toMs; at += 100) {
        blocks.push_back(at + lateMs[blocks.size() % lateMs.size()]);
    }
    return blocks;
}

/// Paused from 1050 to 1550 ms: each source loses the first 500 ms of sound that it captured from then on, however
/// its capture times stray and whenever its sound arrives, but no sound that it captured well after the resume; all
/// that it keeps from the resume on comes after 500 ms of pause, whatever it lost.
TEST(PauseSpans, EachSourceLosesThePausesLengthFromWhereItBegan) {
    const struct {
        const char* what;
        std::vector<int> blocks;
        std::size_t resumedBefore; ///< The block that arrives first after the resume.
        std::vector<Stays> kept;
    } cases[] = {
        {"on time", Blocks(800, 1900), 7, {{0, 250}, {750, 1200, 500}}},
        // The block from 1500 ms came in before the resume and was lost whole, 50 ms more than the pause.
        {"arriving at the resume", Blocks(800, 1900), 8, {{0, 250}, {-1, 50}, {800, 1200, 500}}},
        {"arriving late", Blocks(800, 1900), 5, {{0, 250}, {750, 1200, 500}}},
        // As on time: the least late blocks say when each was captured.
        {"late by a straying latency", Blocks(800, 1900, {0, 3, 1, 4, 0, 2}), 7, {{0, 250}, {750, 1200, 500}}},
        {"late by a latency that grows",
         Blocks(800, 1900, {0, 0, 4, 8, 12, 16, 20, 24}),
         7,
         {{0, 250}, {750, 1200, 500}}},
        {"losing 600 ms in the pause", {800, 900, 1000, 1700, 1800, 1900, 2000}, 3, {{0, 250}, {300, 700, 500}}},
        {"beginning in the pause", Blocks(1300, 1900), 2, {{250, 700, 500}}},
        {"beginning after it", Blocks(1600, 1900), 0, {{0, 400, 500}}},
    };
    for (const auto& each : cases) {
        PauseSpans pauses;
        pauses.Pause(At(1050));
        pauses.Pause(At(1200)); // Within a pause, means nothing.
        const auto resume = [&] {
            pauses.Resume(At(1550));
            pauses.Resume(At(1600));
        };
        EXPECT_EQ(Feed(pauses, 0, each.blocks, each.resumedBefore, resume), each.kept) << each.what;
    }
}

/// Paused from 1050 to 1550 ms while the server stalls, and delivers the sound that it kept in a burst of two reads:
/// each block of a read is stamped as if the read had brought it as soon as it could, so the first read's come as late
/// as a loss would leave them, and the second read's as they should. The pause's 500 ms go all the same.
TEST(PauseSpans, TheBurstOfAServerThatStalledLosesThePausesLengthAsAnySound) {
    const struct {
        const char* what;
        std::vector<int> blocks;
        std::vector<int> arrivals;
        std::size_t resumedBefore;
    } cases[] = {
        {"stalling from within the pause until after it",
         {800, 900, 1000, 1100, 1200, 1700, 1800, 1900, 1610, 1710, 1810, 1910, 2000, 2100, 2200},
         {900, 1000, 1100, 1200, 1300, 2000, 2000, 2000, 2010, 2010, 2010, 2010, 2100, 2200, 2300},
         5},
        {"stalling from just after the resume",
         {800, 900, 1000, 1100, 1200, 1300, 1400, 1800, 1900, 2000, 1810, 1910, 2010, 2100, 2200},
         {900, 1000, 1100, 1200, 1300, 1400, 1500, 2100, 2100, 2100, 2110, 2110, 2110, 2200, 2300},
         7},
    };
    for (const auto& each : cases) {
        PauseSpans pauses;
        pauses.Pause(At(1050));
        EXPECT_EQ(Feed(
                      pauses, 0, each.blocks, each.resumedBefore, [&] { pauses.Resume(At(1550)); }, each.arrivals),
                  (std::vector<Stays>{{0, 250}, {750, 1500, 500}}))
            << each.what;
    }
}

TEST(PauseSpans, KeepEachSourcesCutApartAndStartAfresh) {
    PauseSpans pauses;
    pauses.Pause(At(1050));
    EXPECT_THAT(Feed(pauses, 0, Blocks(800, 1500)), ElementsAre(Stays{0, 250}));
    EXPECT_THAT(Feed(pauses, 1, Blocks(1000, 1100)), ElementsAre(Stays{0, 50}));
    pauses.Resume(At(1550));
    // Its block from 1500 ms came in before the resume.
    EXPECT_THAT(Feed(pauses, 0, Blocks(1600, 1700)), ElementsAre(Stays{-1, 50}, Stays{0, 200, 500}));
    EXPECT_THAT(Feed(pauses, 1, Blocks(1200, 1700)), ElementsAre(Stays{350, 600, 500}));
    // A pause within one block, at 48 kHz.
    pauses.Clear();
    pauses.Pause(At(2001));
    pauses.Resume(At(2002));
    EXPECT_THAT(pauses.Keep(0, At(2000), 480, 48000, At(2010)),
                ElementsAre(PauseSpans::Kept{.parts = {{0, 48}, {96, 480, milliseconds(1)}}}));
    pauses.Clear();
    EXPECT_THAT(pauses.Keep(0, At(1000), 100, 1000, At(1100)), ElementsAre(PauseSpans::Kept{.parts = {{0, 100}}}));
}

} // namespace
} // namespace mivo
