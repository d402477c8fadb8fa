#pragma once

#include <deque>
#include <vector>

namespace mivo::RAE {

/// Tells the slow drift between two sources' clocks from the jitter and the bursts in which their sound arrives.
class DriftTracker {
public:
    /// Notes how many seconds of sound one source has delivered beyond the other, or short of it when negative.
    void Observe(double lead);
    /// Ends a period of about a second and at least one note. Returns the fraction by which to lengthen that source
    /// during the next one: 0 while the two are in step, negative when it runs ahead.
    double EndPeriod();

private:
    std::vector<double> leads_;    ///< Of this period.
    std::deque<double> meanLeads_; ///< Of the last few periods.
};

} // namespace mivo::RAE
