#include "platform/effects/drift_tracker.h"

#include <algorithm>

namespace mivo::RAE {
namespace {

/// A lead counts as drift only as far as it has lasted for this many periods, which no burst does.
constexpr std::size_t kPeriods = 5;
/// Sources this close, in seconds, are left alone, so that their mix is exact.
constexpr double kTolerance = 0.015;
constexpr double kCatchUpSeconds = 10.0;
/// Five cents of pitch, which nobody hears.
constexpr double kMaxStretch = 0.003;

} // namespace

void DriftTracker::Observe(double lead) {
    sum_ += lead;
    ++count_;
}

double DriftTracker::EndPeriod() {
    meanLeads_.push_back(count_ > 0 ? sum_ / static_cast<double>(count_) : 0.0);
    sum_ = 0.0;
    count_ = 0;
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
