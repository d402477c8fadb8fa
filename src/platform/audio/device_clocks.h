#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/os/sound_clock.h"

namespace mivo::audio {

/// What the server shows of a sink or a source that tells which clock its sound keeps.
struct ClockFacts {
    static constexpr std::uint32_t kNoCard = UINT32_MAX;

    bool isSink = false;
    std::string name;
    std::uint32_t index = 0;
    std::uint32_t moduleIndex = UINT32_MAX; ///< The server's number for the module that made it.
    std::string module;                     ///< That module's name; empty when not known.
    std::uint32_t card = kNoCard;           ///< The server's number for its sound card.
    std::string alsaCard;                   ///< The ALSA card's number, from the property list.
    std::string master;                     ///< The device whose sound a filter passes on.
    /// Where the server names no master: the device of the same kind that the one stream of the module that made this
    /// one is connected to, as a filter's module connects its stream to the master.
    std::optional<std::uint32_t> masterIndex;
    std::optional<std::uint32_t> monitorOf; ///< Of a sink's monitor: the sink.
};

/// Names the clock of `device`, one of `devices`: devices with the same name keep one rate. A sink's monitor runs on
/// the sink's clock, a filter on its master's, the sinks and sources of one sound card on the card's, and null sinks
/// on the system's timer. Every other device has a clock of its own.
os::SoundClock ClockOf(const ClockFacts& device, const std::vector<ClockFacts>& devices);

} // namespace mivo::audio
