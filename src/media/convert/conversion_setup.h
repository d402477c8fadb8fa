#pragma once

namespace mivo {

class StateMachine;

/// Opens the source, decides for each kind of stream whether it is left out, copied or re-encoded, builds what that
/// takes and writes the output's header. Returns 0 or an AVERROR value.
int SetUpConversion(StateMachine& machine);

} // namespace mivo
