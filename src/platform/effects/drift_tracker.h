#pragma once

#include <cstddef>
#include <deque>

namespace mivo::RAE {

/// Tells the slow drift between two sources' clocks from the jitter and the bursts in which their sound arrives.
class DriftTracker {
public:
    /// Notes how many seconds of sound one source has delivered beyond the other, or short of it when negative.
    void Observe(double lead);
    /// Ends a period of about a second. Returns the fraction by which to lengthen that source during the next one:
    /// 0 while the two are in step, negative when it runs ahead.
    double EndPeriod();

private:
    double sum_ = 0.0;
    std::size_t count_ = 0;
    std::deque<double> meanLeads_; ///< Of the last few periods.
};

} // namespace mivo::RAE
