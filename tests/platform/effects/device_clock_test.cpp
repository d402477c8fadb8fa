#include "platform/effects/device_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "straying.h"

namespace mivo::RAE {
namespace {

/// A device as its buffers of 10 ms tell it: how fast its clock runs, how much its earliest arrival of each second
/// strays, and how late its sound arrives besides.
struct ClockCase {
    const char* name;
    double drift; ///< Sound per second of time, less one.
    double stray; ///< Each second's floor lies so much above the latency at most (test::Straying).
    /// Seconds late at a time, given a source of randomness for meters that come and go.
    std::function<double(double seconds)> latency;
    bool steady; ///< Whether the floors allow the rate to be told within a few ppm in five minutes.
};

/// Meters that open for 2 to 15 s and close for as long, at random, each time making the stream's sound come sooner
/// by `sooner`; after each close the latency is `ramp` higher at first and relaxes over ten seconds.
std::function<double(double)> Meters(double sooner, double ramp, unsigned seed) {
    std::vector<double> changes;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> length(2, 15);
    for (double at = 5; at < 1000; at += length(random)) {
        changes.push_back(at);
    }
    return [=](double time) {
        const auto past = std::ranges::upper_bound(changes, time) - changes.begin();
        const double since = past == 0 ? time : time - changes[past - 1];
        const bool open = past % 2 == 1;
        return 0.05 - (open ? sooner : 0) + (open || past == 0 ? 0 : ramp * std::exp(-since / 10));
    };
}

constexpr double kSeconds = 600;

class DeviceClockRate : public testing::TestWithParam<ClockCase> {};

/// From two minutes on, every ten seconds: the true rate lies within the doubt all but once in twenty; and where the
/// floors allow it, the estimate is within 5 ppm from five minutes on, and sure enough to follow 20 ppm.
TEST_P(DeviceClockRate, HoldsTheTrueRateWithinItsDoubt) {
    constexpr double kBuffer = 0.01;
    const ClockCase& device = GetParam();
    // Seconds of time per second of sound, less one.
    const double slope = 1 / (1 + device.drift) - 1;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    DeviceClock clock;
    int looks = 0;
    int within = 0;
    double secondStray = 0;
    for (int buffer = 0; buffer < kSeconds / kBuffer; ++buffer) {
        const double position = buffer * kBuffer;
        if (buffer % 100 == 0) {
            secondStray = test::Straying(random, device.stray);
        }
        const double time = position / (1 + device.drift);
        clock.Note(time + device.latency(time) + secondStray + 0.03 * unit(random), position);
        if (buffer % 1000 != 999 || position < 120) {
            continue;
        }
        const std::optional<DeviceClock::Rate> rate = clock.Estimate(os::SoundClock());
        ASSERT_TRUE(rate) << position;
        ++looks;
        within += std::abs(rate->slope - slope) <= rate->doubt;
        if (device.steady && position >= 300) {
            EXPECT_NEAR(rate->slope, slope, 5e-6) << position;
            EXPECT_LT(rate->doubt, 10e-6) << position;
        }
    }
    EXPECT_GE(within, 0.95 * looks);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, DeviceClockRate,
    testing::Values(
        // A pipe that its writer fills at a steady pace.
        ClockCase{"pipe", 0, 0.0001, [](double) { return 0.02; }, true},
        ClockCase{"fastPipe", 200e-6, 0.0001, [](double) { return 0.02; }, true},
        // A card's monitor, which the server renders ahead in blocks.
        ClockCase{"monitor", 0, 0.0084, [](double) { return 0.05; }, true},
        ClockCase{"slowMonitor", -100e-6, 0.0084, [](double) { return 0.05; }, true},
        ClockCase{"fastMonitor", 150e-6, 0.0084, [](double) { return 0.05; }, true},
        // A stall, after which the sound that the server kept comes in a burst.
        ClockCase{"stall", 40e-6, 0.0084, [](double time) { return time > 200 && time < 202 ? 202 - time : 0.03; },
                  true},
        // Level meters come and go on the source, and its latency steps with them.
        ClockCase{"meters", 0, 0.0001, Meters(0.03, 0, 1), false},
        ClockCase{"metersAndFast", 200e-6, 0.0001, Meters(0.03, 0, 2), false},
        ClockCase{"metersOnAMonitor", -60e-6, 0.0084, Meters(0.02, 0, 3), false},
        ClockCase{"metersAndRamps", 60e-6, 0.0084, Meters(0.02, 0.003, 4), false},
        // The server grows its buffers for good after a minute.
        ClockCase{"largerBuffers", 0, 0.0084, [](double time) { return time < 60 ? 0.02 : 0.08; }, false},
        // The server drops a piece of 256 frames at 48 kHz, and the sound after it seems later
        // by as much for good; on a monitor it drops three more later. Where floors stray as much
        // as a monitor's, they seem to step and step back now and then, and the loss may then
        // have been drift for all they tell.
        ClockCase{"pieceLost", 30e-6, 0.0001, [](double time) { return 0.02 + (time > 250 ? 0.00533 : 0); }, true},
        ClockCase{"piecesLostOnAMonitor", -50e-6, 0.0084,
                  [](double time) { return 0.05 + (time > 100 ? 0.00533 : 0) + (time > 400 ? 0.016 : 0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mivo::RAE
