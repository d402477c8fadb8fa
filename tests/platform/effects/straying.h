#pragma once

#include <algorithm>
#include <random>

namespace mivo::RAE::test {

/// How much later than the latency a second's earliest arrival comes, as a card's monitor that the server renders
/// ahead in blocks gives it: within half a millisecond mostly, and in three seconds of ten by up to `most`.
inline double Straying(std::mt19937& random, double most) {
    std::uniform_real_distribution<double> unit(0, 1);
    const bool block = unit(random) < 0.3;
    return (block ? most : std::min(most, 0.0005)) * unit(random);
}

} // namespace mivo::RAE::test
