// How the takes' copies of two sources are placed against each other, on mixes whose steps are known.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "support/sound.h"
#include "support/timed_listener.h"

namespace mivo {
namespace {

using namespace test;

constexpr int kRate = 48000;
constexpr int kSeconds = 20;
/// A piece of PipeWire's graph that a busy server drops now and then: 5.333 ms.
constexpr int kPiece = 256;
constexpr double kPieceSeconds = static_cast<double>(kPiece) / kRate;

/// Where the moving source's copy loses frames (negative) or gets silence, or where its frames are silenced.
struct Edit {
    double at; ///< Seconds into the copy.
    int frames;
    bool silenced = false; ///< The frames are there, but silent: none lost.
};

/// A mono copy of a source's sound, edited so.
Sound Edited(const Sound& sound, const std::vector<Edit>& edits) {
    Sound copy{kRate, 1};
    long from = 0;
    for (const Edit& edit : edits) {
        const auto at = std::lround(edit.at * kRate);
        copy.samples.insert(copy.samples.end(), sound.samples.begin() + from, sound.samples.begin() + at);
        copy.samples.insert(copy.samples.end(), std::max(edit.frames, 0), 0);
        from = at + (edit.silenced ? edit.frames : std::max(-edit.frames, 0));
    }
    copy.samples.insert(copy.samples.end(), sound.samples.begin() + from, sound.samples.end());
    return copy;
}

/// A mono mix of the fixed source's sound and the moving one's, whose copy is edited so.
Sound Mix(const Sound& fixed, const Sound& moving, const std::vector<Edit>& edits) {
    Sound mix = Edited(moving, edits);
    mix.samples.resize(fixed.samples.size());
    std::ranges::transform(mix.samples, fixed.samples, mix.samples.begin(), std::plus<>());
    return mix;
}

/// The speakers' place tones fixed, the microphone's moving; the speakers' copy edited so too.
Sound MixPlaces(const std::vector<Edit>& edits, const std::vector<Edit>& fixedEdits = {}) {
    static const Sound fixed = Tones(kSpeakersPlace, kSeconds, 0.2, kRate, 1);
    static const Sound moving = Tones(kMicPlace, kSeconds + 1, 0.2, kRate, 1);
    return Mix(Edited(fixed, fixedEdits), moving, edits);
}

/// A tone reads each step as the nearest step within half its period. The place tones read the largest drop that a
/// server makes and its making up as themselves; 440 Hz reads each some periods short.
TEST(Places, AToneReadsAStepAsItselfOnlyWithinHalfItsPeriod) {
    // 42.7 ms dropped, then 43.1 ms of silence: 0.42 ms later in the end.
    const double dropped = -8 * kPieceSeconds;
    const double silence = (8 * kPiece + 20) / static_cast<double>(kRate);
    const std::vector<Edit> edits{{6, -8 * kPiece}, {9, 8 * kPiece + 20}};
    const auto read = [](const std::vector<double>& delays, double from, double to) {
        return delays[std::lround(to / kPlaceStepSeconds)] - delays[std::lround(from / kPlaceStepSeconds)];
    };
    const std::vector<double> listened =
        ToneDelays(Mix(Tone(1000, kSeconds, 0.25, kRate, 1), Tone(440, kSeconds + 1, 0.25, kRate, 1), edits), 440,
                   kPlaceStepSeconds);
    EXPECT_NEAR(read(listened, 5, 7.5), std::remainder(dropped, 1 / 440.0), 2e-5);
    EXPECT_NEAR(read(listened, 5, 18), std::remainder(dropped, 1 / 440.0) + std::remainder(silence, 1 / 440.0), 2e-5);
    for (const auto& [fixed, moving] : {std::pair(kSpeakersPlace, kMicPlace), std::pair(kMicPlace, kSpeakersPlace)}) {
        const std::vector<double> placed = PlaceDelays(
            Mix(Tones(fixed, kSeconds, 0.2, kRate, 1), Tones(moving, kSeconds + 1, 0.2, kRate, 1), edits), moving);
        EXPECT_NEAR(read(placed, 5, 7.5), dropped, 2e-5) << moving.hertz << " Hz";
        EXPECT_NEAR(read(placed, 5, 18), dropped + silence, 2e-5) << moving.hertz << " Hz";
    }
}

/// The copies stay within a millisecond of their place, but for a step as large as a drop that the recorder makes up
/// within seconds, or that the server made for every stream of the source (all of it or a part), or a recorder's making
/// up of a step of the server's latency, which it can't tell from a drop.
TEST(Places, AStepIsForgivenOnlyWhereItIsMadeUpInTimeOrTheServersOwn) {
    const struct {
        const char* name;
        std::vector<Edit> edits;
        std::vector<ToneStep> server;
        bool kept;
        double worst;
        std::vector<ToneStep> latency = {};
        std::vector<double> disturbed = {};
        std::vector<Edit> fixedEdits = {};
    } cases[] = {
        {"in place", {}, {}, true, 0},
        {"a piece dropped and made up 3 s later", {{3, -kPiece}, {6, kPiece}}, {}, true, 0},
        {"made up 0.9 ms short", {{3, -kPiece}, {6, kPiece - 43}}, {}, true, 0.0009},
        {"made up 1.2 ms short", {{3, -kPiece}, {6, kPiece - 58}}, {}, false, 0.0012},
        {"eight pieces dropped and made up 9 s later", {{3, -8 * kPiece}, {12, 8 * kPiece}}, {}, true, 0},
        {"made up too late", {{3, -kPiece}, {14, kPiece}}, {}, false, kPieceSeconds},
        {"never made up", {{3, -kPiece}}, {}, false, kPieceSeconds},
        {"dropped just before the end", {{17.5, -kPiece}}, {}, true, 0},
        {"dropped as the sound ends", {{19.8, -kPiece}}, {}, true, 0},
        {"a step too short to be a drop", {{3, -96}}, {}, false, 0.002},
        {"silence that the server put in", {{3, kPiece}}, {{3.05, kPieceSeconds}}, true, 0},
        {"a piece that the server dropped", {{3, -kPiece}}, {{2.5, -kPieceSeconds}}, true, 0},
        {"a step of the server's elsewhere", {{3, kPiece}}, {{9, kPieceSeconds}}, false, kPieceSeconds},
        {"a part of a step of the server's", {{3, kPiece}}, {{3, 2 * kPieceSeconds}}, true, 0},
        {"more than a step of the server's", {{3, 2 * kPiece}}, {{3, kPieceSeconds}}, false, 2 * kPieceSeconds},
        {"a step of the server's of the other sign", {{3, kPiece}}, {{3, -kPieceSeconds}}, false, kPieceSeconds},
        {"silence for a step of the server's latency", {{6, kPiece}}, {}, true, 0, {{3, kPieceSeconds}}},
        {"silence before the step of latency", {{3, kPiece}}, {}, false, kPieceSeconds, {{6, kPieceSeconds}}},
        {"silence for a step of the other size", {{6, kPiece}}, {}, false, kPieceSeconds, {{3, -kPieceSeconds}}},
        {"silence for a piece of a step of two", {{6, kPiece}}, {}, true, 0, {{3, 2 * kPieceSeconds}}},
        {"silence of more than the step", {{6, 2 * kPiece}}, {}, false, 2 * kPieceSeconds, {{3, kPieceSeconds}}},
        {"a piece dropped where the latency stepped", {{6, -kPiece}}, {}, false, kPieceSeconds, {{3, kPieceSeconds}}},
        {"a piece that the server dropped before the first place, made up",
         {{0.5, -kPiece}, {6, kPiece}},
         {{0.5, -kPieceSeconds}},
         true,
         0},
        {"a piece dropped before the first place, made up twice",
         {{0.5, -kPiece}, {6, 2 * kPiece}},
         {{0.5, -kPieceSeconds}},
         false,
         2 * kPieceSeconds},
        {"pieces silenced where the server disturbed the sound", {{6, 3 * kPiece, true}}, {}, true, 0, {}, {6.1}},
        {"pieces silenced elsewhere", {{6, 3 * kPiece, true}}, {}, false, 0.00114, {}, {12}},
        // The speakers' place stepping later reads as the microphone's stepping sooner.
        {"a piece that the server dropped of each source, 100 ms apart",
         {{6, -kPiece}},
         {{5.8, -kPieceSeconds}, {5.9, kPieceSeconds}},
         true,
         0,
         {},
         {},
         {{6.1, -kPiece}}},
        {"a piece dropped of each source, 100 ms apart", {{6, -kPiece}}, {}, false, 0.00286, {}, {}, {{6.1, -kPiece}}},
        {"a piece dropped of each source, 100 ms apart, and the server's elsewhere",
         {{6, -kPiece}},
         {{12, -kPieceSeconds}, {12, kPieceSeconds}},
         false,
         0.00286,
         {},
         {},
         {{6.1, -kPiece}}},
    };
    for (const auto& c : cases) {
        const StepJudgement judgement = JudgePlaces(MixPlaces(c.edits, c.fixedEdits), kSpeakersPlace, kMicPlace, 1,
                                                    c.server, c.latency, c.disturbed);
        EXPECT_EQ(judgement.Kept(), c.kept) << c.name << ": " << judgement;
        EXPECT_NEAR(judgement.worst, c.worst, 1e-4) << c.name << ": " << judgement;
    }
}

/// A plain recording shows where the server disturbed its sound for a moment, and only there: not where it dropped a
/// piece, which is a step.
TEST(Places, APlainRecordingShowsWhereItsSoundWasDisturbed) {
    Sound silence{kRate, 1};
    silence.samples.resize(static_cast<std::size_t>(kSeconds * kRate));
    const Sound moving = Tones(kMicPlace, kSeconds + 1, 0.2, kRate, 1);
    const struct {
        const char* name;
        std::vector<Edit> edits;
        bool disturbed;
    } cases[] = {
        {"untouched", {}, false},
        {"a piece silenced at 6 s", {{6, kPiece, true}}, true},
        {"three pieces silenced at 6 s", {{6, 3 * kPiece, true}}, true},
        {"a piece dropped at 6 s", {{6, -kPiece}}, false},
    };
    for (const auto& c : cases) {
        const std::vector<double> moments = PlaceDisturbances(Mix(silence, moving, c.edits), kMicPlace);
        EXPECT_EQ(!moments.empty(), c.disturbed) << c.name << ": " << testing::PrintToString(moments);
        for (const double moment : moments) {
            EXPECT_NEAR(moment, 6 - kPlaceWindowSeconds / 2, kPlaceWindowSeconds) << c.name;
        }
    }
}

/// A departure is measured as it came and went.
TEST(Places, ADepartureIsMeasuredAsItself) {
    const StepJudgement judgement = JudgePlaces(MixPlaces({{6, -kPiece}, {9, 276}}), kSpeakersPlace, kMicPlace, 1);
    ASSERT_EQ(judgement.departures.size(), 1U) << judgement;
    const Departure& departure = judgement.departures[0];
    EXPECT_NEAR(departure.step.at, 6, 0.3);
    EXPECT_NEAR(departure.step.size, -kPieceSeconds, 2e-5);
    ASSERT_TRUE(departure.back);
    EXPECT_NEAR(*departure.back, 9, 0.3);
    EXPECT_NEAR(departure.madeUp, 276.0 / kRate, 2e-5);
}

/// Plain recordings' floors step apart only where they stay apart: not for a second in which the process stood still,
/// nor by less than a drop, nor where seconds are missing.
TEST(Places, PlainFloorsStepApartOnlyWhereTheyStayApart) {
    constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    // The second source's floors less the first's, from second 0 on, edited so at some seconds.
    struct Edit {
        int from;
        double by;
        int to = 60;
    };
    const struct {
        const char* name;
        std::vector<Edit> edits;
        std::vector<ToneStep> steps;
    } cases[] = {
        {"steady", {}, {}},
        {"a piece later from 30 s", {{30, kPieceSeconds}}, {{30, kPieceSeconds}}},
        {"a piece sooner from 30 s", {{30, -kPieceSeconds}}, {{30, -kPieceSeconds}}},
        {"later, then later again",
         {{20, kPieceSeconds}, {40, kPieceSeconds}},
         {{20, kPieceSeconds}, {40, kPieceSeconds}}},
        {"a second in which the process stood still", {{30, -0.035, 31}}, {}},
        {"a step smaller than a drop", {{30, 0.002}}, {}},
        {"a later piece, with seconds unknown",
         {{30, kPieceSeconds}, {25, kUnknown, 28}, {33, kUnknown, 34}},
         {{30, kPieceSeconds}}},
    };
    for (const auto& c : cases) {
        std::vector<double> first(60);
        std::vector<double> second(60);
        for (std::size_t at = 0; at < first.size(); ++at) {
            first[at] = 12.3 + 1e-4 * std::sin(static_cast<double>(at));
            second[at] = 0.032 + 1e-4 * std::cos(static_cast<double>(at));
        }
        for (const Edit& edit : c.edits) {
            for (int at = edit.from; at < edit.to; ++at) {
                second[at] += edit.by;
            }
        }
        const std::vector<ToneStep> steps = FloorSteps(first, second);
        ASSERT_EQ(steps.size(), c.steps.size()) << c.name << ": " << testing::PrintToString(steps);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].at, c.steps[i].at) << c.name;
            EXPECT_NEAR(steps[i].size, c.steps[i].size, 3e-4) << c.name;
        }
    }
}

} // namespace
} // namespace mivo
