#pragma once

namespace mivo {

class StateMachine;

/// End has no handler.
enum class State { Init, DeMux, DeCode, Convert, EnCode, Mux, Flush, End, Error };

/// One step of a conversion.
class StateBase {
public:
    virtual ~StateBase() = default;

    /// Does the step and chooses the next state. Returns 0 or an AVERROR value.
    virtual int StateHandle(StateMachine& machine) = 0;

    State StateNext() const { return next_; }
    State StateId() const { return id_; }

protected:
    explicit StateBase(State id) : id_(id) {}

    /// Chooses the next state and returns `result`.
    int GoTo(State next, int result = 0) {
        next_ = next;
        return result;
    }

private:
    State id_;
    State next_ = State::End;
};

} // namespace mivo
