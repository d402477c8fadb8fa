#include "platform/audio/device_clocks.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace mivo::audio {
namespace {

/// Modules whose devices are paced by the server's timer, not by hardware or by another program.
constexpr std::array<std::string_view, 2> kTimedModules{"module-null-sink", "module-null-source"};
/// Filters on filters are rare; a loop of masters must not recurse for ever.
constexpr int kDeepestFilter = 8;

const ClockFacts* Find(const std::vector<ClockFacts>& devices, bool isSink, auto matches) {
    const auto found =
        std::ranges::find_if(devices, [&](const ClockFacts& d) { return d.isSink == isSink && matches(d); });
    return found == devices.end() ? nullptr : &*found;
}

os::SoundClock ClockOf(const ClockFacts& device, const std::vector<ClockFacts>& devices, int depth) {
    const ClockFacts* parent = nullptr;
    if (depth < kDeepestFilter) {
        if (device.monitorOf) {
            parent = Find(devices, true, [&](const ClockFacts& d) { return d.index == *device.monitorOf; });
        } else if (!device.master.empty()) {
            // A filter source's master is mostly a source, and a filter sink's a sink; either may name the other.
            const auto named = [&](const ClockFacts& d) { return d.name == device.master; };
            parent = Find(devices, device.isSink, named);
            parent = parent ? parent : Find(devices, !device.isSink, named);
        } else if (device.masterIndex) {
            parent = Find(devices, device.isSink, [&](const ClockFacts& d) { return d.index == *device.masterIndex; });
        }
    }
    if (parent) {
        return ClockOf(*parent, devices, depth + 1);
    }
    if (!device.alsaCard.empty()) {
        return os::SoundClock::OfCard("ALSA card " + device.alsaCard);
    }
    if (device.card != ClockFacts::kNoCard) {
        return os::SoundClock::OfCard("card " + std::to_string(device.card));
    }
    if (std::ranges::find(kTimedModules, device.module) != kTimedModules.end()) {
        return os::SoundClock::SystemTimer();
    }
    return os::SoundClock::OfDevice((device.isSink ? "sink " : "source ") + device.name);
}

} // namespace

os::SoundClock ClockOf(const ClockFacts& device, const std::vector<ClockFacts>& devices) {
    return ClockOf(device, devices, 0);
}

} // namespace mivo::audio
