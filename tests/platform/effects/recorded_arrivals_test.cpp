// The capture times of real takes, replayed through the clocks and the mixer. The fixtures hold the earliest capture of
// each second of each source's sound, which is all that a device clock keeps; scripts/arrival-fixture makes them from
// a take's debug output.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/effects/device_clock.h"
#include "platform/effects/mixer.h"
#include "platform/os/sound_clock.h"
#include "straying.h"

namespace mivo::RAE {
namespace {

/// Of 256 frames at 48 kHz, as PipeWire drops them.
constexpr double kPiece = 256.0 / 48000;

/// Pieces of a pin's sound that the server dropped, one a second from a second of the take on.
struct Drop {
    int pin;
    double from;
    int pieces = 1;
};

struct Arrivals {
    struct Floor {
        int pin;
        double position;   ///< Seconds of the pin's sound.
        double lateness;   ///< Its capture time less its position.
        double paused = 0; ///< How long the take had been paused before it, whose sound was cut.
    };

    std::array<os::SoundClock, Mixer::kPins> clocks; ///< As the server showed them.
    /// The true slope of each pin's lateness against its position, where the take knew it: 0 unless a line "truth pin
    /// ppm" says otherwise. A null sink and a pipe that a writer fills at its nominal rate keep the monotonic clock.
    std::array<double, Mixer::kPins> truth{};
    std::vector<Floor> floors; ///< In the order of their positions.
    /// Where the server dropped sound, as the floors of one source showed while the other's didn't: lines "dropped pin
    /// from pieces".
    std::vector<Drop> dropped;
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
        } else if (first == "dropped") {
            Drop drop{};
            fields >> drop.pin >> drop.from >> drop.pieces;
            arrivals.dropped.push_back(drop);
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
                              "pulseaudio-own-clock-apart-250-32k-mono-mic",
                              "pulseaudio-own-clock-apart-250-meters-of-1-ms-at-random",
                              "pipewire-one-clock-meters-of-2-and-5-ms",
                              "pipewire-own-clock-exact",
                              "pipewire-own-clock-apart-30-meters-regular",
                              "pipewire-own-clock-apart-120-meters-regular-often"};
/// Takes in which a null sink's monitor on PulseAudio delivered its sound earlier and earlier while level meters of 2
/// and 5 ms came and went, by 51 to 53 ppm as steadily as a clock would, while every sample was there.
const char* const kCreepingTakes[] = {"pulseaudio-pipe-beside-creeping-monitor",
                                      "pulseaudio-one-clock-meters-of-2-and-5-ms"};

/// From two minutes on, every ten seconds, the true rate lies within the stated doubt all but once in twenty, whatever
/// the device: null sinks' monitors too, whose floors wander by tens of milliseconds while meters come and go, or creep
/// as steadily as a clock would. Where a device has a clock of its own, the estimate is within 2 ppm of the true rate
/// from five minutes on.
void ExpectTheTrueRatesWithinTheirDoubt(const std::string& take, const Arrivals& arrivals) {
    for (int pin = 0; pin < Mixer::kPins; ++pin) {
        const double truth = arrivals.truth[pin];
        const bool ownClock = arrivals.clocks[pin].GetKind() == os::SoundClock::Kind::Device;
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
            const auto rate = clock.Estimate(arrivals.clocks[pin]);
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

TEST(RecordedArrivals, HoldTheTrueRateWithinTheirDoubt) {
    std::vector<const char*> takes(std::begin(kTakes), std::end(kTakes));
    takes.insert(takes.end(), std::begin(kCreepingTakes), std::end(kCreepingTakes));
    for (const char* take : takes) {
        ExpectTheTrueRatesWithinTheirDoubt(take, Load(take));
    }
}

/// The take `times` over, one after the other, as if it had gone on so long: each copy goes on along the true rates.
Arrivals Joined(const Arrivals& take, int times) {
    Arrivals joined{take.clocks, take.truth, {}};
    const double length = std::ceil(take.floors.back().position);
    for (int time = 0; time < times; ++time) {
        const double shift = time * length;
        for (const Arrivals::Floor& floor : take.floors) {
            joined.floors.push_back(
                {floor.pin, floor.position + shift, floor.lateness + shift * take.truth.at(floor.pin)});
        }
    }
    return joined;
}

/// Mixes `seconds` seconds of the take: before each, the arrivals of its sound are noted, handed over in lockstep
/// where `inLockstep`, and then each pin gives a second of sound that `fill(pin, block)` makes; `heard(sample)` sees
/// each sample of the mix in turn.
template <class Fill, class Heard>
void Replay(const Arrivals& arrivals, int rate, bool inLockstep, int seconds, Fill fill, Heard heard) {
    const AEFormat format{AE_SMPL_FLT, 1, rate};
    Mixer mixer;
    mixer.Open(format);
    mixer.OpenPin(0, format);
    mixer.OpenPin(1, format);
    auto floor = arrivals.floors.begin();
    for (int second = 0; second < seconds; ++second) {
        for (; floor != arrivals.floors.end() && floor->position < second + 1; ++floor) {
            mixer.NoteCapture(floor->pin, floor->position + floor->lateness, floor->position,
                              arrivals.clocks[floor->pin], inLockstep, floor->paused);
        }
        for (int pin = 0; pin < Mixer::kPins; ++pin) {
            Samples block(rate, 0.0F);
            fill(pin, block);
            mixer.Process(pin, block);
            for (const float sample : block) {
                heard(sample);
            }
        }
    }
}

/// Pin 1 gives a click at each whole second, or `clickAt` seconds after it, pin 0 silence; the mixer's output shows
/// where each click went: how much later than its second, in seconds, each click came out.
std::vector<double> ReplayClicks(const Arrivals& arrivals, double clickAt = 0) {
    constexpr int kRate = 8000;
    std::vector<double> clicks;
    std::size_t at = 0;                    // Of the output.
    std::array<float, 2> last{0.0F, 0.0F}; // The two samples before it.
    // Each whole second of the notes.
    const int seconds = static_cast<int>(std::ceil(arrivals.floors.back().position)) - 1;
    Replay(
        arrivals, kRate, false, seconds,
        [&](int pin, Samples& block) { block[std::lround(clickAt * kRate)] = pin == 1 ? 1.0F : 0.0F; },
        [&](float sample) {
            if (last[1] > 0.3F && last[1] >= last[0] && last[1] > sample) {
                clicks.push_back(static_cast<double>(at - 1) / kRate - static_cast<double>(clicks.size()));
            }
            last = {last[1], sample};
            ++at;
        });
    return clicks;
}

/// The recorded takes in which the two sources drifted against each other, or those in which neither did.
std::vector<std::string> TakesThatDrifted(bool drifted) {
    std::vector<std::string> takes;
    for (const char* take : kTakes) {
        const Arrivals recorded = Load(take);
        if ((recorded.truth[0] != recorded.truth[1]) == drifted) {
            takes.emplace_back(take);
        }
    }
    return takes;
}

/// A fixture's name as a test's: "pipewire-one-clock" is "pipewireOneClock".
std::string TestNameOf(const testing::TestParamInfo<std::string>& info) {
    std::string name;
    bool upper = false;
    for (const char c : info.param) {
        if (c == '-') {
            upper = true;
        } else {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        }
    }
    return name;
}

class TakeOfOneRate : public testing::TestWithParam<std::string> {};

/// Where neither source drifted against the other, neither is ever stretched: not while the meters came and went, nor
/// over an hour of the take joined end to end; and not for the server's word alone, so also where the server is taken
/// to have shown each device with a clock of its own.
TEST_P(TakeOfOneRate, MovesNeitherSourceInTheMixer) {
    const Arrivals recorded = Load(GetParam());
    Arrivals ownClocks = recorded;
    ownClocks.clocks = {os::SoundClock::OfDevice("sink speakers"), os::SoundClock::OfDevice("source mic")};
    for (const Arrivals* shown : {&recorded, static_cast<const Arrivals*>(&ownClocks)}) {
        for (const int times : {1, 6}) {
            const std::vector<double> clicks = ReplayClicks(Joined(*shown, times));
            ASSERT_GT(clicks.size(), 200U * times);
            const auto [least, most] = std::ranges::minmax(clicks);
            EXPECT_LT(most - least, 0.001) << "shown on " << shown->clocks[0].Name() << " and "
                                           << shown->clocks[1].Name() << ", " << times << " times over";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RecordedArrivals, TakeOfOneRate, testing::ValuesIn(TakesThatDrifted(false)), TestNameOf);

/// On PulseAudio, while level meters of 2 and 5 ms came and went, a null sink's monitor delivered its sound earlier and
/// earlier, by 51 to 53 ppm as steadily as a clock would, while every sample was there, and its estimate's doubt spans
/// the server's timer. Beside a pipe, the timer keeps it at the monotonic clock's rate; beside a microphone on another
/// null sink, whose arrivals crept by 218 ppm, the server shows both on one clock and their estimates don't differ
/// beyond doubt. Neither source is stretched, for as long as the take goes on.
TEST(RecordedArrivals, KeepSourcesInPlaceThoughTheirArrivalsCreep) {
    for (const char* take : kCreepingTakes) {
        const Arrivals arrivals = Joined(Load(take), 6);
        ASSERT_EQ(arrivals.clocks[0].GetKind(), os::SoundClock::Kind::SystemTimer) << take;
        const std::vector<double> clicks = ReplayClicks(arrivals);
        ASSERT_GT(clicks.size(), 1200U) << take;
        const auto [least, most] = std::ranges::minmax(clicks);
        EXPECT_LT(most - least, 0.001) << take;
    }
}

/// A recorded take, and pieces of its sound that the server is to have dropped besides.
struct Take {
    std::string name;
    std::vector<Drop> drops;

    friend void PrintTo(const Take& take, std::ostream* out) { *out << take.name; }
};

/// A take's name as a test's, and from when pieces were dropped besides.
std::string TestNameOfTake(const testing::TestParamInfo<Take>& info) {
    const std::string name = TestNameOf({info.param.name, info.index});
    return info.param.drops.empty()
               ? name
               : name + "WithPiecesDroppedFrom" + std::to_string(static_cast<int>(info.param.drops.front().from));
}

/// How much later than the take had it a pin's floor at `position` comes where the server dropped `drops` besides: a
/// piece later from each of a drop's seconds on, as the sound after a loss arrives.
double LaterBy(std::span<const Drop> drops, int pin, double position) {
    double later = 0;
    for (const Drop& drop : drops) {
        for (int piece = 0; piece < drop.pieces; ++piece) {
            later += drop.pin == pin && position >= drop.from + piece ? kPiece : 0;
        }
    }
    return later;
}

/// The take `times` over, as `Joined` puts it, which lost the take's `drops` in each copy of it: each loss comes on
/// top of those before, as on a device that loses a piece now and then.
Arrivals JoinedWithDrops(const Take& take, int times) {
    const Arrivals recorded = Load(take.name);
    Arrivals joined = Joined(recorded, times);
    const double length = std::ceil(recorded.floors.back().position);
    std::vector<Drop> drops;
    for (int time = 0; time < times; ++time) {
        for (Drop drop : take.drops) {
            drop.from += time * length;
            drops.push_back(drop);
        }
    }
    for (Arrivals::Floor& floor : joined.floors) {
        floor.lateness += LaterBy(drops, floor.pin, floor.position);
    }
    return joined;
}

/// The recorded takes of two clocks, and some of them as if either device had lost pieces of its sound: the floors of
/// a device with a clock of its own step later and stay there, which reads as neither drift nor its absence.
std::vector<Take> TakesOfTwoClocks() {
    std::vector<Take> takes;
    for (const std::string& take : TakesThatDrifted(true)) {
        takes.push_back({take, {}});
    }
    takes.push_back({"pulseaudio-own-clock-exact", {{1, 150}}});
    takes.push_back({"pulseaudio-own-clock-apart-30-meters-regular", {{0, 200}}});
    takes.push_back({"pulseaudio-own-clock-apart-30-meters-regular", {{1, 40}, {0, 420, 2}}});
    takes.push_back({"pulseaudio-own-clock-apart-120-meters-regular-often", {{1, 300, 2}}});
    takes.push_back({"pulseaudio-own-clock-apart-250-32k-mono-mic", {{0, 100}, {1, 500}}});
    return takes;
}

/// A device with a clock of its own that loses pieces of its sound now and then still has its rate told.
TEST(RecordedArrivals, HoldTheTrueRateWithinTheirDoubtThoughPiecesAreLost) {
    for (const Take& take : TakesOfTwoClocks()) {
        if (!take.drops.empty()) {
            ExpectTheTrueRatesWithinTheirDoubt(take.name + " with pieces dropped", JoinedWithDrops(take, 1));
        }
    }
}

class TakeOfTwoClocks : public testing::TestWithParam<Take> {};

/// In the takes of two clocks of their own, each second of the microphone's sound lands where the speakers' sound of
/// the moment that it was captured lands, as the true rates put it, against where the first second landed: within
/// 5 ms from a minute on, and for an hour as for ten minutes; within 2 ms where the clocks are 40 ppm apart or more,
/// which are followed before they drift so far. A piece of sound that a device loses makes its later sound seem later
/// by as much for good, which misleads no estimate of its clock: in a replay of the floors alone nothing was lost, and
/// the microphone keeps its place.
TEST_P(TakeOfTwoClocks, PutsEachSourceWhereItWasCaptured) {
    constexpr std::size_t kFirst = 1;
    constexpr std::size_t kSettled = 60;
    const Arrivals recorded = Load(GetParam().name);
    // Seconds of time per second of sound, less one, of pin 1 against pin 0: how much longer its sound becomes.
    const double slope = (1 + recorded.truth[1]) / (1 + recorded.truth[0]) - 1;
    const double limit = GetParam().drops.empty() && std::abs(slope) >= 40e-6 ? 0.002 : 0.005;
    for (const int times : {1, 6}) {
        const std::vector<double> clicks = ReplayClicks(JoinedWithDrops(GetParam(), times));
        ASSERT_GT(clicks.size(), 500U * times);
        double worst = 0;
        double worstAt = 0;
        for (std::size_t second = kSettled; second < clicks.size(); ++second) {
            const double place = clicks[kFirst] + slope * static_cast<double>(second - kFirst);
            if (std::abs(clicks[second] - place) > worst) {
                worst = std::abs(clicks[second] - place);
                worstAt = static_cast<double>(second);
            }
        }
        RecordProperty(std::to_string(times) + "_times_worst_ms", std::to_string(worst * 1e3));
        EXPECT_LT(worst, limit) << times << " times over, " << worst * 1e3 << " ms at " << worstAt << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(RecordedArrivals, TakeOfTwoClocks, testing::ValuesIn(TakesOfTwoClocks()), TestNameOfTake);

/// Two devices of their own for so long, one of which runs `drift` faster than the other.
struct OwnClocks {
    const char* name;
    double stray;         ///< Of each second's floor at most, in both (test::Straying).
    double drift;         ///< Of pin 1 against pin 0.
    os::SoundClock shown; ///< Pin 1's clock as the server shows it; pin 0's is "card 0".
    double seconds;
    double from; ///< The second from which on pin 1 is to be in its place.
    /// A pause of so many seconds from the second `pausedAt` of the sound on, which cut as much sound of each; the
    /// two devices ran on meanwhile.
    double pausedAt = 0;
    double pausedFor = 0;

    friend void PrintTo(const OwnClocks& devices, std::ostream* out) { *out << devices.name; }
};

/// Seconds of time per second of pin 1's sound, less one.
double SlopeOf(const OwnClocks& devices) {
    return 1 / (1 + devices.drift) - 1;
}

/// Floors as two devices of their own would give them, each second's a little late, by up to `stray`.
Arrivals Synthetic(const OwnClocks& devices) {
    Arrivals arrivals;
    arrivals.clocks = {os::SoundClock::OfCard("card 0"), devices.shown};
    std::mt19937 random(5);
    const double slope = SlopeOf(devices);
    for (int second = 0; second < devices.seconds; ++second) {
        // Past a pause, each pin's sound of a second went on from as much sound of it later, which pin 1 gave in
        // less time where it runs faster.
        const double paused = second >= devices.pausedAt ? devices.pausedFor : 0;
        arrivals.floors.push_back({0, second + 0.0, 0.05 + paused + test::Straying(random, devices.stray), paused});
        arrivals.floors.push_back({1, second + 0.0,
                                   0.03 + slope * (second + paused) + paused + test::Straying(random, devices.stray),
                                   paused});
    }
    return arrivals;
}

class FollowingClocks : public testing::TestWithParam<OwnClocks> {};

/// Where the clocks differ, even by little, the microphone is kept where its clock puts it, within 2 ms from a few
/// minutes on and for as long as the take lasts, whatever the server shows, and right after a pause too, for which its
/// clock ran on as the other's did; where they agree, it isn't stretched.
TEST_P(FollowingClocks, KeepTheMicrophoneInItsPlace) {
    const OwnClocks& devices = GetParam();
    const std::vector<double> clicks = ReplayClicks(Synthetic(devices), 0.5);
    ASSERT_GT(clicks.size(), devices.seconds - 10);
    double worst = 0;
    double worstAt = 0;
    for (std::size_t second = static_cast<std::size_t>(devices.from); second < clicks.size(); ++second) {
        // Pin 1's sound, lengthened to keep pin 0's time, which ran on in a pause.
        const double time = static_cast<double>(second) + (second >= devices.pausedAt ? devices.pausedFor : 0);
        const double misplaced = std::abs(clicks[second] - clicks[0] - SlopeOf(devices) * time);
        if (misplaced > worst) {
            worst = misplaced;
            worstAt = static_cast<double>(second);
        }
    }
    EXPECT_LT(worst, devices.drift == 0 ? 1e-4 : 0.002) << "at " << worstAt << " s of pin 1's sound";
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, FollowingClocks,
    // A card's monitor's floors stray by up to 8.4 ms, a pipe's by a tenth of one.
    testing::Values(
        OwnClocks{"agreeing", 0.0084, 0, os::SoundClock::OfCard("card 1"), 1200, 0},
        OwnClocks{"twentyApart", 0.0084, 20e-6, os::SoundClock::OfCard("card 1"), 1200, 240},
        OwnClocks{"twentyApartForThreeHours", 0.0084, -20e-6, os::SoundClock::OfCard("card 1"), 3 * 3600, 240},
        OwnClocks{"farApartAndSteady", 0.0001, 250e-6, os::SoundClock::OfDevice("source pipe"), 1200, 60},
        OwnClocks{"notShown", 0.0084, -60e-6, {}, 1200, 240},
        // The server's clock names are a hint, not proof.
        OwnClocks{"shownOnOneClockButApart", 0.0084, -100e-6, os::SoundClock::OfCard("card 0"), 1200, 480},
        OwnClocks{"shownOnOneClockAndAgreeing", 0.0084, 0, os::SoundClock::OfCard("card 0"), 1200, 0},
        OwnClocks{"shownOnTheTimerButOffIt", 0.0084, 1000e-6, os::SoundClock::SystemTimer(), 1200, 720},
        // A pause once the clocks are followed, of either sign, and one before they are.
        OwnClocks{"fasterAndPausedForTenMinutes", 0.0084, 100e-6, os::SoundClock::OfCard("card 1"), 900, 180, 400, 600},
        OwnClocks{"slowerAndPausedForAnHour", 0.0084, -20e-6, os::SoundClock::OfCard("card 1"), 1200, 240, 600, 3600},
        OwnClocks{"fasterAndPausedEarly", 0.0084, 100e-6, os::SoundClock::OfCard("card 1"), 900, 240, 10, 300}),
    [](const auto& info) { return std::string(info.param.name); });

/// The take as if both devices kept one clock that the server hands over in lockstep: each pin's drift taken out, and
/// each drop's pin later by a piece from each of its seconds on, as its sound then arrives, beside those that the take
/// had.
Arrivals InLockstep(const Arrivals& take, std::span<const Drop> drops) {
    Arrivals one{{os::SoundClock::OfCard("card 0"), os::SoundClock::OfCard("card 0")}, {}, {}, take.dropped};
    one.dropped.insert(one.dropped.end(), drops.begin(), drops.end());
    std::ranges::sort(one.dropped, {}, &Drop::from);
    for (const Arrivals::Floor& floor : take.floors) {
        one.floors.push_back(
            {floor.pin, floor.position,
             floor.lateness - floor.position * take.truth.at(floor.pin) + LaterBy(drops, floor.pin, floor.position)});
    }
    return one;
}

/// Silence that the mixer gave a pin in place of its sound.
struct Silence {
    int pin;
    double at;      ///< Of the mix, in seconds.
    double seconds; ///< How long.
};

/// Pin 0 gives a steady 0.25, pin 1 0.5, noted as handed over in lockstep: where the mix is not their sum, a pin got
/// silence. Resampling keeps a steady value, so a stretch doesn't show.
std::vector<Silence> ReplaySilences(const Arrivals& arrivals) {
    constexpr int kRate = 48000;
    std::vector<Silence> silences;
    std::size_t at = 0; // Of the output.
    // Each second of the notes, and one more, which mixes the silence that the last of them were owed.
    const int seconds = static_cast<int>(std::ceil(arrivals.floors.back().position));
    Replay(
        arrivals, kRate, true, seconds,
        [](int pin, Samples& block) { std::ranges::fill(block, pin == 0 ? 0.25F : 0.5F); },
        [&](float sample) {
            const int silent = std::abs(sample - 0.5F) < 0.125F ? 0 : std::abs(sample - 0.25F) < 0.125F ? 1 : -1;
            const double now = static_cast<double>(at++) / kRate;
            if (silent < 0) {
                return;
            }
            if (silences.empty() || silences.back().pin != silent ||
                silences.back().at + silences.back().seconds < now - 0.5 / kRate) {
                silences.push_back({silent, now, 0});
            }
            silences.back().seconds += 1.0 / kRate;
        });
    return silences;
}

/// Every recorded take as it was, and the takes of PipeWire in which the two kept in lockstep with pieces dropped.
std::vector<Take> LockstepTakes() {
    std::vector<Take> takes;
    for (const auto& entry : std::filesystem::directory_iterator(MIVO_ARRIVALS)) {
        takes.push_back({entry.path().stem().string(), {}});
    }
    std::ranges::sort(takes, {}, &Take::name);
    // In its first seconds, and later on each pin, once just after the process stood still, once two pieces a second
    // apart, as when a meter opened.
    takes.push_back({"pipewire-one-clock-meters-of-2-and-5-ms", {{1, 2}, {0, 60}, {1, 131}, {0, 170, 2}, {1, 200}}});
    // Seconds after the process stood still, which put two seconds' floors apart.
    takes.push_back({"pipewire-one-clock-process-stood-still", {{0, 24}, {1, 29}}});
    return takes;
}

class TakeInLockstep : public testing::TestWithParam<Take> {};

/// Replayed as though the server had said that it hands the two over in lockstep, a take gets silence only where a
/// piece of its sound was dropped, as much as was dropped: not where the two pins' floors strayed apart as PulseAudio's
/// did, nor where one came later for seconds and went back.
TEST_P(TakeInLockstep, GetsSilenceOnlyForSoundDropped) {
    const Take& replay = GetParam();
    const Arrivals arrivals = InLockstep(Load(replay.name), replay.drops);
    const std::vector<Silence> silences = ReplaySilences(arrivals);
    std::string made;
    for (const Silence& silence : silences) {
        made += " pin " + std::to_string(silence.pin) + " at " + std::to_string(silence.at) + " s for " +
                std::to_string(silence.seconds * 1e3) + " ms;";
    }
    ASSERT_EQ(silences.size(), arrivals.dropped.size()) << made;
    for (std::size_t drop = 0; drop < silences.size(); ++drop) {
        EXPECT_EQ(silences[drop].pin, arrivals.dropped[drop].pin) << made;
        EXPECT_NEAR(silences[drop].seconds, arrivals.dropped[drop].pieces * kPiece, 0.0003) << made;
    }
}

INSTANTIATE_TEST_SUITE_P(RecordedArrivals, TakeInLockstep, testing::ValuesIn(LockstepTakes()), TestNameOfTake);

} // namespace
} // namespace mivo::RAE
