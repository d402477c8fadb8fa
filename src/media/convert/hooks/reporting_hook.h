#pragma once

#include <cstdint>
#include <string>

#include "media/convert/state_machine.h"

namespace mivo {

class MCConverter;

/// What both hooks do: report progress to the converter, and stop the machine when the converter is cancelled.
class ReportingHook : public IStateMachineHook {
public:
    ReportingHook(MCConverter& converter, std::wstring name) : converter_(converter), name_(std::move(name)) {}

    void StatePrepare(StateMachine& machine) final;

protected:
    virtual void Steer(StateMachine& machine) = 0;

    /// Counts a turn. True on the first, and then after every `interval` turns passed over.
    static bool IsDue(int& countdown, int interval);

    void ReportRead(const StateMachine& machine) const;
    /// `time` is a time of the output, in `timeBase`.
    void ReportWritten(const StateMachine& machine, std::int64_t time, AVRational timeBase) const;

private:
    MCConverter& converter_;
    std::wstring name_;
};

} // namespace mivo
