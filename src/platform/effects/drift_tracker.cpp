#include "platform/effects/drift_tracker.h"

#include <algorithm>
#include <numeric>

namespace mivo::RAE {
namespace {

/// A period in which the lead swings by this many seconds shows a burst, and nothing about the clocks.
constexpr double kBurstSwing = 0.5;
/// A lead counts as drift only as far as it has lasted for this many periods.
constexpr std::size_t kPeriods = 5;
/// Sources this close, in seconds, are left alone, so that their mix is exact.
constexpr double kTolerance = 0.015;
constexpr double kCatchUpSeconds = 10.0;
/// Five cents of pitch, which nobody hears.
constexpr double kMaxStretch = 0.003;

} // namespace

void DriftTracker::Observe(double lead) {
    leads_.push_back(lead);
}

double DriftTracker::EndPeriod() {
    const auto [low, high] = std::ranges::minmax(leads_);
    const double mean = std::reduce(leads_.begin(), leads_.end()) / static_cast<double>(leads_.size());
    meanLeads_.push_back(high - low > kBurstSwing ? 0.0 : mean);
    leads_.clear();
    if (meanLeads_.size() < kPeriods) {
        return 0.0;
    }
    const auto [least, most] = std::ranges::minmax(meanLeads_);
    meanLeads_.pop_front();
    const double lasting = std::clamp(0.0, least, most);
    const double excess = lasting - std::clamp(lasting, -kTolerance, kTolerance);
    return std::clamp(-excess / kCatchUpSeconds, -kMaxStretch, kMaxStretch);
}

} // namespace mivo::RAE
