#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace mivo::bench {

/// Where the runs of one figure fell: the median, which the figure gives, and the least and the most of them.
struct Spread {
    double median = 0;
    double least = 0;
    double most = 0;
    int runs = 0;

    /// Of an odd number of values, so that the median is one of them.
    static Spread Of(std::vector<double> values);
};

/// What our side and theirs measured, one value of each a run, in the order of the runs.
struct PairedRuns {
    std::vector<double> ours;
    std::vector<double> theirs;

    /// Ours over theirs in each run: processor time, seconds or megabytes against the yardstick's.
    Spread Ratio() const;
    /// Theirs over ours in each run: for durations, how many times as fast as the yardstick we are.
    Spread Speed() const;
    double MedianOurs() const { return Spread::Of(ours).median; }
    double MedianTheirs() const { return Spread::Of(theirs).median; }
};

/// Measures ours, then theirs, then ours again, `runs` times each, and pairs each run of ours with the run of theirs
/// right after it: a load on the machine that comes and goes meets both sides of a pair alike, and the median leaves
/// out the pairs that it met halfway. `runs` is odd.
PairedRuns InTurn(int runs, const std::function<double()>& ours, const std::function<double()>& theirs);

/// For a figure whose two sides run at the same time: `both` returns ours and theirs from one run.
PairedRuns Together(int runs, const std::function<std::pair<double, double>()>& both);

} // namespace mivo::bench
