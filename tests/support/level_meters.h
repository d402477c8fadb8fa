#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace mivo::test {

/// A level meter, such as a mixer window opens: a stream that asks its source for the given latency, the lower the
/// sooner it shows the level.
std::unique_ptr<Process> LevelMeter(const std::string& source, int latencyMs);

/// Level meters on both sources of a take, such as a mixer window opens while its tabs are switched: one of 2 ms on
/// the microphone's source and one of 5 ms on the speakers' monitor, open for 8 s of every 15.
class LevelMeters {
public:
    static constexpr int kPeriodSeconds = 15;
    static constexpr int kOpenSeconds = 8;

    LevelMeters(std::string mic, std::string speakers) : sources_{std::move(mic), std::move(speakers)} {}

    /// At each second of the take: they open at 1 s, 16 s, 31 s and so on.
    void Step(int second);

private:
    std::array<std::string, 2> sources_;
    std::vector<std::unique_ptr<Process>> open_;
};

} // namespace mivo::test
