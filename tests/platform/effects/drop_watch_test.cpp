#include "platform/effects/drop_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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

/// Two pins of 60 s of sound in blocks of 10 ms, their arrivals late by up to 20 ms from block to block as the reads
/// find them, pin 1 from 40 ms after pin 0, with each case's steps; asked what is owed once a second.
std::array<double, 2> Replay(const std::vector<Step>& steps) {
    DropWatch watch;
    std::array<double, 2> owed{};
    std::uint32_t seed = 1;
    const auto jitter = [&] {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<double>(seed >> 8U) / (1U << 24U) * 0.020;
    };
    for (int block = 0; block < 6000; ++block) {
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
    };
    for (const Case& c : cases) {
        const auto owed = Replay(c.steps);
        // The least lateness of a second comes within a fraction of a millisecond of the floor.
        EXPECT_NEAR(owed[0], c.owed[0], 0.0015) << c.name;
        EXPECT_NEAR(owed[1], c.owed[1], 0.0015) << c.name;
    }
}

} // namespace
} // namespace mivo::RAE
