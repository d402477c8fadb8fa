/*
 * Lets the derived hook steer each transition, after which a cancelled converter stops the machine
 * whatever was chosen, and passes progress on in microseconds or, for a source without a duration,
 * in bytes.
 */
#include "media/convert/hooks/reporting_hook.h"

#include <algorithm>

#include "media/convert/converter.h"

namespace mivo {
namespace {

struct Progress {
    std::int64_t current;
    std::int64_t total;
};

/// Never beyond the total, because progress that goes backwards isn't passed on, and the last report must be.
Progress ProgressAt(const StateMachine& machine, double microseconds) {
    const std::int64_t duration = machine.Duration();
    if (duration == 0) {
        return {std::min(machine.bytesRead, machine.sourceSize), machine.sourceSize};
    }
    // Compared before the cast, because a double beyond the range of the integer can't be
    // converted.
    const bool beyond = microseconds >= static_cast<double>(duration);
    return {beyond ? duration : static_cast<std::int64_t>(std::max(microseconds, 0.0)), duration};
}

} // namespace

void ReportingHook::StatePrepare(StateMachine& machine) {
    Steer(machine);
    if (converter_.IsCancelled()) {
        machine.Stop();
    }
}

bool ReportingHook::IsDue(int& countdown, int interval) {
    // With an interval of 2 and a countdown of 0 the results are true, false, false, true.
    if (--countdown >= 0) {
        return false;
    }
    countdown = std::max(interval, 0);
    return true;
}

void ReportingHook::ReportRead(const StateMachine& machine) const {
    const auto [current, total] = ProgressAt(machine, static_cast<double>(machine.lastReadTime));
    converter_.OnDemuxProgress(current, total, name_);
}

void ReportingHook::ReportWritten(const StateMachine& machine, std::int64_t time, AVRational timeBase) const {
    const auto microseconds = static_cast<double>(RescaleTime(time, timeBase, kMicroseconds));
    // Output time times speed is source time: 10 seconds written at double speed cover 20 of the
    // source.
    const auto [current, total] = ProgressAt(machine, microseconds * machine.options.filter.speed);
    converter_.OnProgress(current, total, name_);
}

} // namespace mivo
