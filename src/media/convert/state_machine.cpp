/*
 * Runs a conversion as a loop over state objects: each turn calls the handler for nextState, then
 * asks that object where to go next. The handlers work on the machine's shared packet, frame,
 * subtitle and current kind, and read lastState to tell from which side they were entered. The
 * loop ends at State::End or after Stop().
 */
#include "media/convert/state_machine.h"

#include <algorithm>
#include <new>

#include "media/convert/states/state_demux.h"
#include "media/convert/states/states.h"

namespace mivo {
namespace {

constexpr std::string_view kRunLocation = "StateMachine::Run";

template <class... States>
std::map<State, std::unique_ptr<StateBase>> MakeStates() {
    std::map<State, std::unique_ptr<StateBase>> states;
    const auto enter = [&](std::unique_ptr<StateBase> state) {
        const State id = state->StateId();
        states[id] = std::move(state);
    };
    (enter(std::make_unique<States>()), ...);
    return states;
}

} // namespace

StateMachine::StateMachine(MCConvertOption convertOptions, std::string source, std::string destination)
    : options(std::move(convertOptions)),
      sourcePath(std::move(source)),
      destinationPath(std::move(destination)),
      states_(MakeStates<StateInit, StateDeMux, StateDeCode, StateConvert, StateEnCode, StateMux, StateFlush,
                         StateError>()) {}

int StateMachine::Run() {
    try {
        RunTurns();
    } catch (const std::bad_alloc&) {
        error.SetError(AVERROR(ENOMEM), kRunLocation);
        nextState = State::End;
    }
    // A loop left through Stop() hasn't reached End, so the caller gets AVERROR_EXIT unless an
    // error is already recorded.
    if (nextState != State::End && error.code == 0) {
        error.SetError(AVERROR_EXIT, kRunLocation);
    }
    return error.code;
}

void StateMachine::RunTurns() {
    while (running_ && nextState != State::End) {
        if (hook != nullptr) {
            hook->StatePrepare(*this);
        }
        // The hook may just have chosen End, which has no entry in states_, so at() would throw.
        if (nextState == State::End) {
            break;
        }
        StateBase& state = *states_.at(nextState);
        lastResult = state.StateHandle(*this);
        nextState = state.StateNext();
        // Set only after the handler has run: while it runs, lastState still names the state
        // before it.
        lastState = state.StateId();
    }
}

void StateMachine::Stop() {
    for (const MCStreamPath& path : paths) {
        if (path.decoder) {
            path.decoder->Abort();
        }
    }
    running_ = false;
}

bool StateMachine::SelectNextToDrain(int& cursor) {
    // kCarriedKinds ascends in value, so the first greater kind is the next one: after audio (1)
    // come subtitles (3).
    const auto* kind = std::ranges::find_if(
        kCarriedKinds, [&](AVMediaType candidate) { return candidate > cursor && paths[candidate].IsReencoded(); });
    if (kind == std::end(kCarriedKinds)) {
        cursor = AVMEDIA_TYPE_NB;
        currentKind = kNoKind;
        return false;
    }
    cursor = currentKind = *kind;
    av_packet_unref(packet.get());
    packet->stream_index = Current().input->index;
    return true;
}

std::int64_t StateMachine::Duration() const {
    return demuxer.Context() != nullptr ? std::max<std::int64_t>(demuxer.Context()->duration, 0) : 0;
}

} // namespace mivo
