// The capture times of real takes, replayed through the clocks and the mixer. The fixtures hold the earliest capture of
// each second of each source's sound, which is all that a device clock keeps; scripts/arrival-fixture makes them from
// a take's debug output.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/effects/device_clock.h"
#include "platform/effects/mixer.h"
#include "platform/os/system_timer.h"

namespace mivo::RAE {
namespace {

struct Arrivals {
    struct Floor {
        int pin;
        double position; ///< Seconds of the pin's sound.
        double lateness; ///< Its capture time less its position.
    };

    std::array<std::string, Mixer::kPins> clocks; ///< As the server showed them.
    std::vector<Floor> floors;                    ///< In the order of their positions.
};

Arrivals Load(const std::string& name) {
    std::ifstream file(std::string(MIVO_ARRIVALS) + "/" + name + ".txt");
    if (!file) {
        throw std::runtime_error("No fixture " + name);
    }
    Arrivals arrivals;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "clock") {
            int pin = 0;
            fields >> pin >> std::ws;
            std::getline(fields, arrivals.clocks.at(pin));
        } else if (!first.empty() && first[0] != '#') {
            Arrivals::Floor floor{std::stoi(first), 0, 0};
            fields >> floor.position >> floor.lateness;
            arrivals.floors.push_back(floor);
        }
    }
    std::ranges::sort(arrivals.floors, {}, &Arrivals::Floor::position);
    return arrivals;
}

const char* const kTakes[] = {"pulseaudio-one-clock", "pulseaudio-pipe-beside-48k", "pulseaudio-pipe-beside-32k-mono",
                              "pipewire-one-clock"};

/// The rate of a device with a clock of its own, a writer that keeps exact time, is told within 20 ppm from a minute on
/// however the meters come and go.
TEST(RecordedArrivals, TellTheRateOfADeviceWithAClockOfItsOwn) {
    for (const char* take : kTakes) {
        const Arrivals arrivals = Load(take);
        for (int pin = 0; pin < Mixer::kPins; ++pin) {
            if (arrivals.clocks[pin] == os::kSystemTimerClock) {
                continue;
            }
            DeviceClock clock;
            double nextLook = 60;
            for (const Arrivals::Floor& floor : arrivals.floors) {
                if (floor.pin != pin) {
                    continue;
                }
                clock.Note(floor.position + floor.lateness, floor.position);
                if (floor.position >= nextLook) {
                    nextLook += 10;
                    const auto rate = clock.Estimate();
                    ASSERT_TRUE(rate) << take << " at " << floor.position << " s";
                    EXPECT_NEAR(rate->slope, 0, 20e-6) << take << " at " << floor.position << " s";
                }
            }
        }
    }
}

/// Pin 1 gives a click at each whole second, pin 0 silence; the mixer's output shows where each click went.
std::vector<double> ReplayClicks(const Arrivals& arrivals) {
    constexpr int kRate = 8000;
    const AEFormat format{AE_SMPL_FLT, 1, kRate};
    Mixer mixer;
    mixer.Open(format);
    mixer.OpenPin(0, format);
    mixer.OpenPin(1, format);
    Samples output;
    const double seconds = arrivals.floors.back().position;
    auto floor = arrivals.floors.begin();
    for (int second = 0; second + 1 < seconds; ++second) {
        for (; floor != arrivals.floors.end() && floor->position < second + 1; ++floor) {
            mixer.NoteCapture(floor->pin, floor->position + floor->lateness, floor->position,
                              arrivals.clocks[floor->pin]);
        }
        for (int pin = 0; pin < Mixer::kPins; ++pin) {
            Samples block(kRate, 0.0F);
            block[0] = pin == 1 ? 1.0F : 0.0F;
            mixer.Process(pin, block);
            output.insert(output.end(), block.begin(), block.end());
        }
    }
    std::vector<double> clicks;
    for (std::size_t at = 1; at + 1 < output.size(); ++at) {
        if (output[at] > 0.3F && output[at] >= output[at - 1] && output[at] > output[at + 1]) {
            clicks.push_back(static_cast<double>(at) / kRate - static_cast<double>(clicks.size()));
        }
    }
    return clicks;
}

/// None of these takes had a source that drifted against the other, so neither is ever stretched.
TEST(RecordedArrivals, MoveNeitherSourceInTheMixer) {
    for (const char* take : kTakes) {
        const std::vector<double> clicks = ReplayClicks(Load(take));
        ASSERT_GT(clicks.size(), 200U) << take;
        const auto [least, most] = std::ranges::minmax(clicks);
        EXPECT_LT(most - least, 0.001) << take;
    }
}

} // namespace
} // namespace mivo::RAE
