#include "support/level_meters.h"

namespace mivo::test {

std::unique_ptr<Process> LevelMeter(const std::string& source, int latencyMs) {
    return std::make_unique<Process>(Arguments{
        "sh", "-c",
        "exec parec --raw --latency-msec=" + std::to_string(latencyMs) + " --device=" + source + " >/dev/null"});
}

void LevelMeters::Step(int second) {
    for (std::size_t meter = 0; meter < open_.size(); ++meter) {
        bool open = false;
        if (cadence_.random) {
            // Each second ends an open meter's time, or a closed one's, with the chance that makes the mean time right.
            const int mean = open_[meter] ? cadence_.openSeconds : cadence_.periodSeconds - cadence_.openSeconds;
            const bool change = std::bernoulli_distribution(1.0 / mean)(draws_);
            open = open_[meter] ? !change : change;
        } else {
            open = (second - 1) % cadence_.periodSeconds < cadence_.openSeconds;
        }
        if (!open) {
            open_[meter].reset();
        } else if (!open_[meter]) {
            open_[meter] = LevelMeter(sources_[meter], cadence_.latencyMs[meter]);
        }
    }
}

} // namespace mivo::test
