#include "platform/effects/device_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace mivo::RAE {
namespace {

/// A device's clock as its buffers of 10 ms tell it: how fast it runs, and how late its sound arrives at each moment,
/// besides some lateness that varies from buffer to buffer.
struct ClockCase {
    const char* name;
    double drift;
    std::function<double(double seconds)> latency;
    bool lastingStep = false; ///< After which the slopes that straddle it show doubt.
};

class DeviceClockRate : public testing::TestWithParam<ClockCase> {};

TEST_P(DeviceClockRate, FollowsTheRateAndNotTheLatency) {
    constexpr double kBuffer = 0.01;
    constexpr double kSeconds = 180;
    constexpr double kEarly = 20;
    DeviceClock clock;
    EXPECT_FALSE(clock.Estimate());
    // Seconds of time per second of sound, less one.
    const double slope = 1 / (1 + GetParam().drift) - 1;
    std::uint32_t noise = 1;
    for (int buffer = 0; buffer < kSeconds / kBuffer; ++buffer) {
        const double position = buffer * kBuffer;
        noise = noise * 1664525U + 1013904223U;
        const double time = position / (1 + GetParam().drift);
        clock.Note(time + GetParam().latency(time) + (noise >> 8U) % 30 / 1000.0, position);
        // Early enough that a clock 200 ppm off has not yet moved the sources 5 ms apart.
        if (buffer == static_cast<int>(kEarly / kBuffer)) {
            const std::optional<DeviceClock::Rate> early = clock.Estimate();
            ASSERT_TRUE(early);
            EXPECT_NEAR(early->slope, slope, 20e-6);
        }
    }
    const std::optional<DeviceClock::Rate> rate = clock.Estimate();
    ASSERT_TRUE(rate);
    EXPECT_NEAR(rate->slope, slope, 20e-6);
    if (!GetParam().lastingStep) {
        EXPECT_LT(rate->spread, 20e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, DeviceClockRate,
    testing::Values(ClockCase{"steady", 0, [](double) { return 0.05; }},
                    ClockCase{"fast", 200e-6, [](double) { return 0.05; }},
                    ClockCase{"slow", -200e-6, [](double) { return 0.05; }},
                    // A level meter opens on the source for 3 s of every 7, and the stream's sound comes sooner.
                    ClockCase{"meters", 0, [](double time) { return std::fmod(time, 7) < 3 ? 0.01 : 0.06; }},
                    ClockCase{"metersAndFast", 200e-6,
                              [](double time) { return std::fmod(time, 7) < 3 ? 0.01 : 0.06; }},
                    // The server grows its buffers for good after a minute.
                    ClockCase{"largerBuffers", 0, [](double time) { return time < 60 ? 0.02 : 0.08; }, true},
                    // A stall, after which the sound that the server kept comes in a burst.
                    ClockCase{"stall", 0, [](double time) { return time > 50 && time < 52 ? 52 - time : 0.03; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mivo::RAE
