/*
 * Gathers paired measurements of two sides and reduces them to a median with its extremes. InTurn
 * and Together fill the two vectors index by index. Ratio and Speed divide within each run before
 * Spread::Of sorts, so the sorting can't mix up the pairs.
 */
#include "support/paired_runs.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace mivo::bench {
namespace {

void RequireOdd(std::size_t runs) {
    if (runs % 2 == 0) {
        throw std::invalid_argument("A median of runs needs an odd number of them");
    }
}

/// `numerator[i] / denominator[i]` for each run.
std::vector<double> Quotients(const std::vector<double>& numerator, const std::vector<double>& denominator) {
    std::vector<double> quotients;
    std::ranges::transform(numerator, denominator, std::back_inserter(quotients), std::divides{});
    return quotients;
}

} // namespace

Spread Spread::Of(std::vector<double> values) {
    RequireOdd(values.size());
    std::ranges::sort(values);
    // Five sorted values give index 2, the middle one. An empty list never gets here, because zero
    // counts as even.
    return {values[values.size() / 2], values.front(), values.back(), static_cast<int>(values.size())};
}

// Ours {2, 3, 8} over theirs {1, 3, 2} gives {2, 1, 4} and a median of 2, whereas dividing the two
// medians would give 1.5.
Spread PairedRuns::Ratio() const {
    return Spread::Of(Quotients(ours, theirs));
}

Spread PairedRuns::Speed() const {
    return Spread::Of(Quotients(theirs, ours));
}

PairedRuns InTurn(int runs, const std::function<double()>& ours, const std::function<double()>& theirs) {
    // Checked before the first measurement, so a wrong count costs no run.
    RequireOdd(runs);
    PairedRuns measured;
    for (int run = 0; run < runs; ++run) {
        measured.ours.push_back(ours());
        measured.theirs.push_back(theirs());
    }
    return measured;
}

PairedRuns Together(int runs, const std::function<std::pair<double, double>()>& both) {
    RequireOdd(runs);
    PairedRuns measured;
    for (int run = 0; run < runs; ++run) {
        const auto [ours, theirs] = both();
        measured.ours.push_back(ours);
        measured.theirs.push_back(theirs);
    }
    return measured;
}

} // namespace mivo::bench
