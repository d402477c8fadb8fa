#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/sound_clock.h"

namespace mivo::audio {

enum class EndpointKind {
    Input,    ///< A microphone or line input.
    Loopback, ///< What an output plays. It has the id of that output.
    Output,
};

/// One device of the sound server. Texts are UTF-8.
struct Endpoint {
    EndpointKind kind = EndpointKind::Input;
    std::string id;         ///< The server's source name for an input, else its sink name.
    std::string name;       ///< For people.
    std::string streamName; ///< The source or sink that a stream connects to: for a loopback, the sink's monitor.
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    bool isDefault = false; ///< Among the endpoints of its kind.
    /// The clock that the device's sound keeps, as far as the server shows: endpoints with the same clock keep one
    /// rate, and one whose clock the server doesn't show has a clock of its own.
    os::SoundClock clock;
    /// Whether the server hands each moment's sound of that clock to all its streams at once, as PipeWire's graph
    /// does: then the sound of two endpoints of one clock arrives together, unless the server dropped some.
    bool clockInLockstep = false;
};

using Endpoints = std::vector<Endpoint>;

/// Asks the sound server for its outputs, their loopbacks and its inputs. Empty when no server answers within the
/// time, which is each wait's.
///
/// A monitor is never an input. Where the server's default source is one, the first real input is the default.
Endpoints ListEndpoints(std::chrono::milliseconds patience = std::chrono::seconds(1));
/// Likewise, but nothing when there is a server that doesn't answer, and the endpoints may well be as they were.
std::optional<Endpoints> TryListEndpoints(std::chrono::milliseconds patience = std::chrono::seconds(1));

/// Null when there is none.
const Endpoint* FindDefault(const Endpoints& endpoints, EndpointKind kind);
const Endpoint* FindById(const Endpoints& endpoints, EndpointKind kind, std::string_view id);

/// Makes an input or an output the default of the whole desktop.
bool MakeDefault(const Endpoint& endpoint);

} // namespace mivo::audio
