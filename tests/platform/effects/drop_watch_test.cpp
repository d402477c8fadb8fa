#include "platform/effects/drop_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace mivo::RAE {
namespace {

/// How much later than its position a pin's sound arrives from a position on, beyond the lateness of a read.
struct Step {
    int pin;
    double from; ///< Seconds of sound.
    double later;
    double until = 1e9; ///< Where it ends, if it does.
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::array<double, 2> owed; ///< In all, by pin.
};

/// Two pins of `seconds` of sound in blocks of 10 ms, their arrivals late by up to 20 ms from block to block as the
/// reads find them, pin 1 from 40 ms after pin 0, with each case's steps; asked what is owed once a second.
std::array<double, 2> Replay(const std::vector<Step>& steps, int seconds = 60) {
    DropWatch watch;
    std::array<double, 2> owed{};
    std::uint32_t seed = 1;
    const auto jitter = [&] {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<double>(seed >> 8U) / (1U << 24U) * 0.020;
    };
    for (int block = 0; block < seconds * 100; ++block) {
        const double position = block * 0.010;
        for (int pin = 0; pin < 2; ++pin) {
            double time = 1000 + position + pin * 0.040 + jitter();
            for (const Step& step : steps) {
                if (step.pin == pin && position >= step.from && position < step.until) {
                    time += step.later;
                }
            }
            watch.Note(pin, time, position);
        }
        if (block % 100 == 99) {
            const auto now = watch.Owed();
            owed[0] += now[0];
            owed[1] += now[1];
        }
    }
    return owed;
}

TEST(DropWatch, OwesSilenceOnlyForALastingStepOfOneSource) {
    const Case cases[] = {
        {"in step", {}, {0, 0}},
        {"pin 1 dropped 10 ms", {{1, 20.0, 0.010}}, {0, 0.010}},
        {"pin 0 dropped 8 ms", {{0, 30.5, 0.008}}, {0.008, 0}},
        {"pin 1 dropped twice", {{1, 10.0, 0.030}, {1, 40.0, 0.012}}, {0, 0.042}},
        {"both dropped the same", {{0, 20.0, 0.030}, {1, 20.0, 0.030}}, {0, 0}},
        {"pin 1 came early, as after sound given twice", {{1, 25.0, -0.010}}, {0.010, 0}},
        {"a step too short to be a drop", {{1, 20.0, 0.002}}, {0, 0}},
        {"a stall of two seconds", {{1, 20.0, 0.050, 22.0}}, {0, 0}},
        {"sound dropped and later given back", {{1, 20.0, 0.010, 40.0}}, {0.010, 0.010}},
        // Before the watch has seen three seconds of both: it knows how the two were lined up all the same.
        {"pin 1 dropped a piece in its first second", {{1, 0.6, 0.0053}}, {0, 0.0053}},
        {"pin 0 dropped 10 ms in its third second", {{0, 2.5, 0.010}}, {0.010, 0}},
        // The first two are measured as one, which the seconds between them must not hide the third behind.
        {"pin 1 dropped a piece twice in its first seconds, and then again",
         {{1, 2.0, 0.0053}, {1, 6.0, 0.0053}, {1, 20.0, 0.0053}},
         {0, 0.0159}},
    };
    for (const Case& c : cases) {
        const auto owed = Replay(c.steps);
        // The least lateness of a second comes within a fraction of a millisecond of the floor.
        EXPECT_NEAR(owed[0], c.owed[0], 0.0015) << c.name;
        EXPECT_NEAR(owed[1], c.owed[1], 0.0015) << c.name;
    }
}

/// In a take's first seconds there are few seconds before a step to show the lockstep, and those after it show it: a
/// piece dropped there is made up within ten seconds all the same, as a later one is, and where a second piece follows
/// before the seconds after the first have shown it, both; what doesn't last is left alone.
TEST(DropWatch, MakesUpSoundDroppedInATakesFirstSecondsWithinTenSeconds) {
    constexpr double kPiece = 256.0 / 48000;
    const Case cases[] = {
        {"one piece", {{1, 1.8, kPiece}}, {0, kPiece}},
        {"two pieces", {{1, 1.8, kPiece}, {1, 4.6, kPiece}}, {0, 2 * kPiece}},
        {"a stall of two seconds", {{1, 3.0, 0.050, 5.0}}, {0, 0}},
        {"a piece late for five seconds", {{1, 1.8, kPiece, 7.0}}, {0, 0}},
    };
    for (const Case& c : cases) {
        const auto owed = Replay(c.steps, 12);
        EXPECT_NEAR(owed[0], c.owed[0], 0.0015) << c.name;
        EXPECT_NEAR(owed[1], c.owed[1], 0.0015) << c.name;
    }
}

/// The earliest arrival of a whole second of each pin, in milliseconds against the first.
struct Floors {
    int second;
    double pin0;
    double pin1;
};

/// Once a second, as a take asks: what each pin is owed in all.
std::array<double, 2> ReplayFloors(std::span<const Floors> floors) {
    DropWatch watch;
    std::array<double, 2> owed{};
    for (const Floors& floor : floors) {
        const double position = floor.second + 0.0005;
        watch.Note(0, 1000 + position + floor.pin0 / 1e3, position);
        watch.Note(1, 1000 + position + floor.pin1 / 1e3, position);
        const auto now = watch.Owed();
        owed[0] += now[0];
        owed[1] += now[1];
    }
    return owed;
}

/// Two stretches of a busy take on PipeWire, a 32 kHz microphone beside the speakers' monitor, where the server
/// dropped one piece of 256 frames at 48 kHz of the microphone's sound, as its tone showed. Each pin's floors stray by
/// up to 0.9 ms from second to second, and those of the microphone came later still for seconds after the drop. And
/// one of the same devices where it dropped two pieces of the speakers' sound a second apart, as a meter opened on
/// them, seconds after the process stood still.
TEST(DropWatch, OwesTheStepItselfWhereTheFloorsStray) {
    constexpr double kPiece = 256.0 / 48000;
    const struct {
        int pieces;
        int pin;
        std::vector<Floors> floors;
    } takes[] = {
        {1, 1, {{93, 0.000, 0.000},   {94, 0.000, 0.000},   {95, 0.040, 0.484},   {96, 0.040, 0.101},
                {97, -0.065, 0.583},  {98, -0.065, -0.160}, {99, -0.069, -0.160}, {100, -0.069, -0.217},
                {101, 0.602, -0.030}, {102, 0.081, -0.030}, {103, 0.081, 0.008},  {104, 0.877, -0.293},
                {105, 0.824, -0.293}, {106, -0.004, 2.150}, {107, -0.004, 5.784}, {108, 0.863, 5.564},
                {109, 0.051, 5.142},  {110, -0.007, 5.368}, {111, -0.007, 5.368}, {112, -0.014, 5.450},
                {113, -0.014, 5.534}}},
        {1, 1, {{222, 0.000, 0.000}, {223, 0.236, 0.292}, {224, 0.063, 0.217},  {225, 0.063, 0.217},
                {226, 0.182, 0.388}, {227, 0.182, 0.648}, {228, 0.204, 0.527},  {229, 0.127, 0.513},
                {230, 0.127, 0.246}, {231, 0.134, 0.246}, {232, -0.005, 0.084}, {233, -0.005, 0.335},
                {234, 0.118, 0.574}, {235, 0.208, 0.574}, {236, 0.208, 6.288},  {237, 0.851, 6.035},
                {238, 0.294, 5.999}, {239, 0.264, 5.999}, {240, 0.264, 5.642},  {241, 0.537, 5.882},
                {242, 0.311, 5.766}}},
        {2, 0, {{10, 0.000, 0.000},  {11, 0.000, 0.096},  {12, 0.081, 0.222},  {13, 0.081, 0.372},  {14, 0.081, 0.109},
                {15, 0.526, 0.106},  {16, 0.333, 0.106},  {17, 0.298, 0.401},  {18, 0.298, 0.401},  {19, 4.441, 5.992},
                {20, 0.130, 0.181},  {21, 0.037, 0.249},  {22, 0.037, 0.154},  {23, 5.041, 0.422},  {24, 10.911, 0.184},
                {25, 10.911, 0.211}, {26, 10.972, 0.093}, {27, 10.828, 0.093}, {28, 10.682, 0.208}, {29, 10.682, 0.504},
                {30, 10.727, 0.183}}},
    };
    for (const auto& take : takes) {
        const auto owed = ReplayFloors(take.floors);
        EXPECT_NEAR(owed[take.pin], take.pieces * kPiece, 0.0003) << "from " << take.floors.front().second << " s";
        EXPECT_EQ(owed[1 - take.pin], 0) << "from " << take.floors.front().second << " s";
    }
}

} // namespace
} // namespace mivo::RAE
