#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/process.h"

namespace mivo::test {

/// A level meter, such as a mixer window opens: a stream that asks its source for the given latency, the lower the
/// sooner it shows the level.
std::unique_ptr<Process> LevelMeter(const std::string& source, int latencyMs);

/// When level meters on the two sources of a take open and close, and what latency they ask for.
struct MeterCadence {
    /// Of the microphone's meter and the speakers' monitor's.
    std::array<int, 2> latencyMs = {2, 5};
    /// Regular: both open for `openSeconds` of every `periodSeconds`, together. At random: each on its own, opening
    /// and closing at seconds drawn afresh, open for as long on average.
    int periodSeconds = 15;
    int openSeconds = 8;
    bool random = false;
    unsigned seed = 1; ///< Of the random draws, so that a take can be made again.
};

/// Level meters on both sources of a take, such as a mixer window opens while its tabs are switched: by default one of
/// 2 ms on the microphone's source and one of 5 ms on the speakers' monitor, open for 8 s of every 15.
class LevelMeters {
public:
    static constexpr int kPeriodSeconds = MeterCadence{}.periodSeconds;
    static constexpr int kOpenSeconds = MeterCadence{}.openSeconds;

    LevelMeters(std::string mic, std::string speakers, MeterCadence cadence = {})
        : sources_{std::move(mic), std::move(speakers)}, cadence_(cadence), draws_(cadence.seed) {}

    /// At each second of the take: regular ones open at 1 s, 16 s, 31 s and so on.
    void Step(int second);

private:
    std::array<std::string, 2> sources_;
    MeterCadence cadence_;
    std::mt19937 draws_;
    std::array<std::unique_ptr<Process>, 2> open_;
};

} // namespace mivo::test
