#include "support/level_meters.h"

namespace mivo::test {

std::unique_ptr<Process> LevelMeter(const std::string& source, int latencyMs) {
    return std::make_unique<Process>(Arguments{
        "sh", "-c",
        "exec parec --raw --latency-msec=" + std::to_string(latencyMs) + " --device=" + source + " >/dev/null"});
}

void LevelMeters::Step(int second) {
    if (second % kPeriodSeconds == 1) {
        open_.clear();
        open_.push_back(LevelMeter(sources_[0], 2));
        open_.push_back(LevelMeter(sources_[1], 5));
    } else if (second % kPeriodSeconds == 1 + kOpenSeconds) {
        open_.clear();
    }
}

} // namespace mivo::test
