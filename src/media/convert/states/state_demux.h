#pragma once

#include <cstdint>

#include "media/convert/states/state_base.h"
#include "media/convert/states/time_shifter.h"

namespace mivo {

/// Reads the next packet and sends it on its way. A source that can't be read to its end fails the conversion, so
/// that a damaged copy is never taken for a whole one.
class StateDeMux final : public StateBase {
public:
    StateDeMux() : StateBase(State::DeMux) {}
    int StateHandle(StateMachine& machine) override;

private:
    int OnReadFailure(StateMachine& machine, int result);
    int Route(StateMachine& machine);

    TimeShifter shifter_;
    int emptyReads_ = 0;
};

} // namespace mivo
