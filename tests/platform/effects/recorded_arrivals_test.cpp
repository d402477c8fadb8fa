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
#include "platform/os/sound_clock.h"

namespace mivo::RAE {
namespace {

struct Arrivals {
    struct Floor {
        int pin;
        double position; ///< Seconds of the pin's sound.
        double lateness; ///< Its capture time less its position.
    };

    std::array<os::SoundClock, Mixer::kPins> clocks; ///< As the server showed them.
    /// The true slope of each pin's lateness against its position, where the take knew it: 0 unless a line "truth pin
    /// ppm" says otherwise. A null sink and a pipe that a writer fills at its nominal rate keep the monotonic clock.
    std::array<double, Mixer::kPins> truth{};
    std::vector<Floor> floors; ///< In the order of their positions.
};

/// A clock as the mixer's debug output names it.
os::SoundClock ClockNamed(const std::string& name) {
    if (name.empty() || name == "-") {
        return {};
    }
    if (name == os::SoundClock::SystemTimer().Name()) {
        return os::SoundClock::SystemTimer();
    }
    const bool card = name.starts_with("card ") || name.starts_with("ALSA card ");
    return card ? os::SoundClock::OfCard(name) : os::SoundClock::OfDevice(name);
}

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
            std::string clock;
            std::getline(fields, clock);
            arrivals.clocks.at(pin) = ClockNamed(clock);
        } else if (first == "truth") {
            int pin = 0;
            double ppm = 0;
            fields >> pin >> ppm;
            arrivals.truth.at(pin) = ppm * 1e-6;
        } else if (!first.empty() && first[0] != '#') {
            Arrivals::Floor floor{std::stoi(first), 0, 0};
            fields >> floor.position >> floor.lateness;
            arrivals.floors.push_back(floor);
        }
    }
    std::ranges::sort(arrivals.floors, {}, &Arrivals::Floor::position);
    return arrivals;
}

const char* const kTakes[] = {"pulseaudio-one-clock",
                              "pulseaudio-pipe-beside-48k",
                              "pulseaudio-pipe-beside-32k-mono",
                              "pipewire-one-clock",
                              "pulseaudio-own-clock-exact",
                              "pulseaudio-own-clock-exact-meters-at-random",
                              "pulseaudio-own-clock-apart-30-meters-regular",
                              "pulseaudio-own-clock-apart-50-meters-at-random-long",
                              "pulseaudio-own-clock-apart-120-meters-regular-often",
                              "pulseaudio-own-clock-apart-250-32k-mono-mic"};

/// From two minutes on, every ten seconds, the true rate lies within the stated doubt all but once in twenty, whatever
/// the device: null sinks' monitors too, whose floors wander by tens of milliseconds while meters come and go. Where a
/// device has a clock of its own, the estimate is within 2 ppm of the true rate from five minutes on.
TEST(RecordedArrivals, HoldTheTrueRateWithinTheirDoubt) {
    for (const char* take : kTakes) {
        const Arrivals arrivals = Load(take);
        for (int pin = 0; pin < Mixer::kPins; ++pin) {
            const double truth = arrivals.truth[pin];
            const bool ownClock = arrivals.clocks[pin].kind() == os::SoundClock::Kind::Device;
            DeviceClock clock;
            double nextLook = 120;
            int looks = 0;
            int within = 0;
            for (const Arrivals::Floor& floor : arrivals.floors) {
                if (floor.pin != pin) {
                    continue;
                }
                clock.Note(floor.position + floor.lateness, floor.position);
                if (floor.position < nextLook) {
                    continue;
                }
                nextLook += 10;
                const auto rate = clock.Estimate();
                ASSERT_TRUE(rate) << take << " pin " << pin << " at " << floor.position << " s";
                ++looks;
                within += std::abs(rate->slope - truth) <= rate->doubt ? 1 : 0;
                if (ownClock && floor.position >= 300) {
                    EXPECT_NEAR(rate->slope, truth, 2e-6) << take << " pin " << pin << " at " << floor.position << " s";
                }
            }
            ASSERT_GT(looks, 10) << take << " pin " << pin;
            EXPECT_GE(within, looks * 19 / 20)
                << take << " pin " << pin << ": within the doubt in " << within << " of " << looks;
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

/// Where neither source drifted against the other, neither is ever stretched.
TEST(RecordedArrivals, MoveNeitherSourceInTheMixer) {
    for (const char* take : kTakes) {
        const Arrivals arrivals = Load(take);
        if (arrivals.truth[0] != arrivals.truth[1]) {
            continue;
        }
        const std::vector<double> clicks = ReplayClicks(arrivals);
        ASSERT_GT(clicks.size(), 200U) << take;
        const auto [least, most] = std::ranges::minmax(clicks);
        EXPECT_LT(most - least, 0.001) << take;
    }
}

} // namespace
} // namespace mivo::RAE
