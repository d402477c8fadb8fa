#pragma once

// A copied packet goes DeMux, Mux. A re-encoded one goes DeMux, DeCode, Convert, EnCode, Mux, and each of these
// stages hands back to the one before it when it needs more input. A state takes new input only when it was entered
// from the stage before it; entered from behind, it gives further output.

#include "media/convert/states/state_base.h"

namespace mivo {

/// Opens the source and the output and builds all that lies between them.
class StateInit final : public StateBase {
public:
    StateInit() : StateBase(State::Init) {}
    int StateHandle(StateMachine& machine) override;
};

/// Skips what can't be decoded.
class StateDeCode final : public StateBase {
public:
    StateDeCode() : StateBase(State::DeCode) {}
    int StateHandle(StateMachine& machine) override;
};

class StateConvert final : public StateBase {
public:
    StateConvert() : StateBase(State::Convert) {}
    int StateHandle(StateMachine& machine) override;
};

class StateEnCode final : public StateBase {
public:
    StateEnCode() : StateBase(State::EnCode) {}
    int StateHandle(StateMachine& machine) override;
};

class StateMux final : public StateBase {
public:
    StateMux() : StateBase(State::Mux) {}
    int StateHandle(StateMachine& machine) override;
};

/// After the last packet: drains decoder, converter and encoder of one kind after the other, then ends the output.
class StateFlush final : public StateBase {
public:
    StateFlush() : StateBase(State::Flush) {}
    int StateHandle(StateMachine& machine) override;

private:
    int DrainNextDecoder(StateMachine& machine);
    int Finish(StateMachine& machine);

    int cursor_ = -1;
};

/// Makes the failure that led here the result of the conversion.
class StateError final : public StateBase {
public:
    StateError() : StateBase(State::Error) {}
    int StateHandle(StateMachine& machine) override;
};

} // namespace mivo
