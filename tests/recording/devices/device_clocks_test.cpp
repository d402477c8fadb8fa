// Which devices the server shows to keep one clock.

#include "platform/audio/device_clocks.h"

#include <gmock/gmock.h>

#include "platform/audio/endpoints.h"
#include "platform/os/sound_clock.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo::audio {
namespace {

using test::SoundServer;

/// A sound card's sink and source, a filter on each, one whose master only its stream names, null sinks, a program's
/// pipe, and a loop of filters.
const std::vector<ClockFacts> kDevices{
    {.isSink = true, .name = "card.out", .index = 0, .card = 4, .alsaCard = "1"},
    {.isSink = false, .name = "card.out.monitor", .index = 0, .monitorOf = 0},
    {.isSink = false, .name = "card.in", .index = 1, .card = 4, .alsaCard = "1"},
    {.isSink = false, .name = "card.in.clean", .index = 2, .master = "card.in"},
    {.isSink = true, .name = "card.out.eq", .index = 1, .master = "card.out"},
    {.isSink = true, .name = "usb.out", .index = 2, .card = 5},
    {.isSink = false, .name = "usb.in", .index = 3, .card = 5},
    {.isSink = false, .name = "usb.in.remap", .index = 10, .masterIndex = 3},
    {.isSink = true, .name = "null.a", .index = 3, .module = "module-null-sink"},
    {.isSink = true, .name = "null.b", .index = 4, .module = "module-null-sink"},
    {.isSink = false, .name = "null.b.monitor", .index = 4, .monitorOf = 4},
    {.isSink = false, .name = "pipe", .index = 5, .module = "module-pipe-source"},
    {.isSink = false, .name = "pipe.remap", .index = 6, .master = "pipe"},
    {.isSink = false, .name = "other.pipe", .index = 7, .module = "module-pipe-source"},
    {.isSink = false, .name = "loop.a", .index = 8, .master = "loop.b"},
    {.isSink = false, .name = "loop.b", .index = 9, .master = "loop.a"},
};

// The name must be one of those in kDevices, because the iterator that find gives is dereferenced
// unchecked. The whole table goes along, since a monitor or a filter takes its clock from another
// entry of it.
os::SoundClock ClockOf(const std::string& name) {
    const auto device = std::ranges::find(kDevices, name, &ClockFacts::name);
    return audio::ClockOf(*device, kDevices);
}

TEST(DeviceClocks, FollowMonitorsFiltersCardsAndTheTimer) {
    const std::vector<std::vector<std::string>> oneClock{
        {"card.out", "card.out.monitor", "card.in", "card.in.clean", "card.out.eq"},
        {"usb.out", "usb.in", "usb.in.remap"},
        {"null.a", "null.b", "null.b.monitor"},
        {"pipe", "pipe.remap"},
        {"other.pipe"},
        {"loop.a"},
        {"loop.b"},
    };
    for (const auto& group : oneClock) {
        for (const std::string& device : group) {
            EXPECT_EQ(ClockOf(device), ClockOf(group.front())) << device;
        }
        for (const auto& other : oneClock) {
            // Groups are told apart by address, so both loops must go by reference. A copy would
            // be compared with its own group and fail.
            if (&other != &group) {
                EXPECT_NE(ClockOf(group.front()), ClockOf(other.front())) << group.front() << " " << other.front();
            }
        }
    }
    using Kind = os::SoundClock::Kind;
    // Equality within a group doesn't tell what the clock is, so one device that takes its clock
    // from another is checked for its kind.
    EXPECT_EQ(ClockOf("card.in.clean").GetKind(), Kind::Card);
    EXPECT_EQ(ClockOf("usb.in.remap").GetKind(), Kind::Card);
    EXPECT_EQ(ClockOf("null.b.monitor").GetKind(), Kind::SystemTimer);
    EXPECT_EQ(ClockOf("pipe.remap").GetKind(), Kind::Device);
    // Filters that name each other lead to no card or timer. The search must still end, and each
    // of the two keeps a clock of its own.
    EXPECT_EQ(ClockOf("loop.a").GetKind(), Kind::Device);
}

TEST(DeviceClocks, AsTheServerShowsThem) {
    SoundServer server;
    const test::TempDir folder;
    test::Pactl({"load-module", "module-pipe-source", "source_name=pipe", "file=" + (folder / "pipe").string()});
    test::Pactl({"load-module", "module-remap-source", "master=pipe", "source_name=pipe_remap"});
    Endpoints endpoints;
    const auto clockOf = [&](EndpointKind kind, const char* id) {
        const Endpoint* endpoint = FindById(endpoints, kind, id);
        // The id is part of the clock given for an absent endpoint, so that the wait below can't
        // succeed while the pipe and its remap are both still absent.
        return endpoint ? endpoint->clock : os::SoundClock::OfDevice("missing " + std::string(id));
    };
    // PipeWire connects a filter's stream to its master a moment after it has made the filter.
    EXPECT_TRUE(test::WaitUntil([&] {
        // Each try lists the endpoints anew into the variable that clockOf reads by reference, and
        // the checks after the wait use the last list.
        endpoints = ListEndpoints();
        return clockOf(EndpointKind::Input, "pipe_remap") == clockOf(EndpointKind::Input, "pipe");
    }));
    const os::SoundClock timer = clockOf(EndpointKind::Output, SoundServer::kSpeakers);
    EXPECT_EQ(timer, os::SoundClock::SystemTimer());
    EXPECT_EQ(clockOf(EndpointKind::Loopback, SoundServer::kSpeakers), timer);
    EXPECT_EQ(clockOf(EndpointKind::Input, SoundServer::kMic), timer);
    // The pipe must not fall in with the timer that the server's own speakers, their loopback and
    // the microphone share.
    EXPECT_NE(clockOf(EndpointKind::Input, "pipe"), timer);
}

} // namespace
} // namespace mivo::audio
