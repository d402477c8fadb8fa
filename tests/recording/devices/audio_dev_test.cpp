#include "recording/devices/audio_dev.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/text/format.h"
#include "platform/audio/stream.h"
#include "platform/os/build_speed.h"
#include "platform/os/file_descriptor.h"
#include "recording/devices/audio_dev_srv.h"
#include "support/level_meters.h"
#include "support/sound.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/timed_listener.h"

namespace mivo {
namespace {

using test::SoundServer;
using test::WaitUntil;

std::string Describe(const CqDevInfo& info) {
    return FormatString("%d '%s' %s in=%d out=%d %d/%d format=%d", info.kind, info.name, info.id, info.inputChannels,
                        info.outputChannels, info.sampleRate, info.framesPerBuffer, info.sampleFormat);
}

std::vector<std::string> ListDevices() {
    std::vector<std::string> lines;
    for (const auto& device : CqAudioDevSrv::Instance().GetDevices()) {
        lines.push_back(Describe(device->GetDevInfo()));
    }
    return lines;
}

void Want(CqAudioDev& device, const CqDevInfo& wanted) {
    device.ModifyDevInfo([&](CqDevInfo& info) { info = wanted; });
}

TEST(DeviceService, ListsOutputsTheirLoopbacksAndInputsForSeveralCallersAtOnce) {
    SoundServer server;
    server.Unplug(SoundServer::kMic);
    server.PlugMicrophone({"usb", "耳机 loopback", 16000, 1});

    auto other = std::async(std::launch::async, ListDevices);
    const auto expected = testing::ElementsAre("2 'Speakers' speakers in=0 out=2 48000/0 format=1",
                                               "1 'Speakers (loopback)' speakers in=2 out=0 48000/0 format=1",
                                               "2 'usb_room' usb_room in=0 out=1 16000/0 format=1",
                                               "1 'usb_room (loopback)' usb_room in=1 out=0 16000/0 format=1",
                                               "0 '耳机 loopback' usb in=1 out=0 16000/0 format=1");
    EXPECT_THAT(ListDevices(), expected);
    EXPECT_THAT(other.get(), expected);

    CqAudioDevSrv& service = CqAudioDevSrv::Instance();
    EXPECT_TRUE(service.IsDeviceAvailable(L"speakers", L"Speakers (loopback)", DEV_KIND_LOOPBACK));
    EXPECT_FALSE(service.IsDeviceAvailable(L"speakers", L"Speakers", DEV_KIND_LOOPBACK));
    EXPECT_TRUE(service.IsDeviceAvailable({}, kDefaultCaptureKey, DEV_KIND_INPUT));
    server.Unplug("usb");
    EXPECT_FALSE(service.IsDeviceAvailable({}, kDefaultCaptureKey, DEV_KIND_INPUT)) << "a monitor is no microphone";
    EXPECT_TRUE(service.IsDeviceAvailable({}, kDefaultOutputKey, DEV_KIND_OUTPUT));
}

TEST(Device, FindsWhatIsWantedAndNegotiatesItsFormat) {
    SoundServer server;
    server.PlugMicrophone({"twin", "Microphone", 16000, 1});
    const struct {
        const char* what;
        CqDevInfo wanted;
        const char* opened;
    } cases[] = {
        {"default loopback",
         {.name = kDefaultLoopbackKey},
         "1 'Speakers (loopback)' speakers in=2 out=2 48000/480 format=1"},
        {"default input, a stale id",
         {.kind = DEV_KIND_INPUT, .id = L"twin", .name = kDefaultCaptureKey},
         "0 'Microphone' mic in=2 out=2 48000/480 format=1"},
        {"default output",
         {.kind = DEV_KIND_OUTPUT, .name = kDefaultOutputKey},
         "2 'Speakers' speakers in=2 out=2 48000/4800 format=1"},
        {"same name, stereo wanted of a mono device",
         {.kind = DEV_KIND_INPUT, .id = L"twin", .name = L"Micro", .inputChannels = 2},
         "0 'Microphone' twin in=1 out=1 16000/160 format=1"},
        {"own values",
         {.sampleFormat = SMPL_FMT_S32,
          .name = kDefaultLoopbackKey,
          .inputChannels = 1,
          .sampleRate = 22050,
          .framesPerBuffer = 100},
         "1 'Speakers (loopback)' speakers in=1 out=1 22050/100 format=2"},
        {"impossible values",
         {.sampleFormat = SMPL_FMT_DBL, .name = kDefaultLoopbackKey, .sampleRate = 999999},
         "1 'Speakers (loopback)' speakers in=2 out=2 48000/480 format=1"},
        {"wrong id",
         {.kind = DEV_KIND_INPUT, .id = L"gone", .name = L"Microphone"},
         "0 'Microphone' gone in=2 out=2 44100/441 format=1"},
        {"wrong case",
         {.kind = DEV_KIND_INPUT, .id = L"mic", .name = L"microphone"},
         "0 'microphone' mic in=2 out=2 44100/441 format=1"},
        {"wrong kind",
         {.kind = DEV_KIND_INPUT, .id = L"speakers", .name = L"Speakers"},
         "0 'Speakers' speakers in=2 out=2 44100/441 format=1"},
    };
    testing::internal::CaptureStderr();
    for (const auto& [what, wanted, opened] : cases) {
        CqAudioDev device;
        Want(device, wanted);
        EXPECT_EQ(device.Start(), 0) << what;
        EXPECT_TRUE(device.IsRunning()) << what;
        EXPECT_EQ(Describe(device.GetOpenedDevInfo()), opened) << what;
        EXPECT_EQ(device.Close(), 0);
        EXPECT_EQ(Describe(device.GetOpenedDevInfo()), Describe({})) << what;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the libraries' chatter stays off the terminal";
    EXPECT_EQ(server.CountCaptureStreams() + server.CountPlaybackStreams(), 0);
}

TEST(Device, WithoutAServerCaptureRunsAndPlaybackFails) {
    EXPECT_THAT(ListDevices(), testing::IsEmpty());

    CqAudioDev device;
    Want(device, {.kind = DEV_KIND_OUTPUT, .name = kDefaultOutputKey});
    EXPECT_FALSE(device.IsAvailable());
    EXPECT_EQ(device.Start(), -9988);
    device.Close();

    Want(device, {.name = kDefaultLoopbackKey});
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.GetOpenedDevInfo().sampleRate, 44100);
    EXPECT_EQ(device.Pause(true), 102);
    device.Close();
    EXPECT_EQ(CqAudioDevSrv::Instance().StartDevice(nullptr), -1);
}

/// The server hands a source's sound over in pieces, to the streams that are there. So without the gate the device that
/// opened first has sound that the other never gets. With it both begin after the last has opened, within a piece or
/// two of each other, and the capture times of each one's first half second say by how much, as the recorder lines the
/// sources up by them: the earliest that any of those buffers shows its first frame was captured.
TEST(Device, CapturesOpenedWhileAStartTogetherLivesBeginTogether) {
    constexpr long kRate = 48000;
    SoundServer server;
    test::Pactl({"load-module", "module-remap-source", "master=" + std::string(SoundServer::kSpeakers) + ".monitor",
                 "source_name=twin"});
    server.SetDefaultMicrophone("twin");
    server.Play(SoundServer::kSpeakers, test::Ramp());
    struct First {
        std::mutex mutex;
        std::optional<int> count;
        long frames = 0;
        std::optional<audio::StreamClock::time_point> captured;
    };
    First firsts[2];
    const auto noteFirst = [&](First& first, const CqAudioDev& device) {
        return [&first, &device](void* buffer, unsigned long frames, auto...) {
            const std::lock_guard lock(first.mutex);
            first.count = first.count.value_or(*static_cast<const std::int16_t*>(buffer));
            if (first.frames < kRate / 2) {
                const auto captured =
                    device.GetBufferTime() - std::chrono::microseconds(first.frames * 1'000'000 / kRate);
                first.captured = std::min(first.captured.value_or(captured), captured);
            }
            first.frames += static_cast<long>(frames);
            return kStreamContinue;
        };
    };
    CqAudioDev monitor;
    CqAudioDev twin;
    Want(monitor, {.name = kDefaultLoopbackKey, .callback = noteFirst(firsts[0], monitor)});
    Want(twin, {.kind = DEV_KIND_INPUT, .name = kDefaultCaptureKey, .callback = noteFirst(firsts[1], twin)});
    {
        const audio::StartTogether together;
        ASSERT_EQ(monitor.Start(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(120)); // Some of the server's pieces.
        ASSERT_EQ(twin.Start(), 0);
        ASSERT_EQ(twin.GetOpenedDevInfo().id, L"twin");
    }
    const auto heard = [](First& first) {
        const std::lock_guard lock(first.mutex);
        return first.frames >= kRate / 2;
    };
    ASSERT_TRUE(WaitUntil([&] { return heard(firsts[0]) && heard(firsts[1]); }));
    monitor.Close();
    twin.Close();

    // In milliseconds, by how much later the twin's first sound comes in the ramp, and by the clock.
    const int counts =
        (*firsts[1].count - *firsts[0].count + 3 * test::kRampTop / 2) % test::kRampTop - test::kRampTop / 2;
    const double inSound = counts * 1000.0 / kRate;
    const double inTime = std::chrono::duration<double, std::milli>(*firsts[1].captured - *firsts[0].captured).count();
    EXPECT_LT(std::abs(inSound), 15);
    EXPECT_NEAR(inSound, inTime, 2);
}

/// A source whose clock is a writer that paces itself 200 ppm slow, in pieces that are no whole number of buffers, so
/// that some sound always waits in the stream from one read to the next. The pieces are short, as the sound of one
/// piece arrives at once, its end as early as its start.
TEST(Device, TheCaptureTimesOfASlowDeviceShowItsRate) {
    constexpr int kRate = 48000;
    constexpr double kDrift = -200e-6;
    constexpr int kPiece = 37;
    constexpr auto kSeconds = std::chrono::seconds(40);
    SoundServer server;
    const test::TempDir folder;
    const std::string pipe = (folder / "slow").string();
    test::Pactl({"load-module", "module-pipe-source", "source_name=slow", "file=" + pipe, "format=s16le",
                 "rate=" + std::to_string(kRate), "channels=2"});
    server.SetDefaultMicrophone("slow");
    struct Arrival {
        double position; ///< Seconds of sound at the nominal rate.
        double lateness; ///< The capture time minus the position.
    };
    std::mutex mutex;
    std::vector<Arrival> arrivals;
    double position = 0;
    CqAudioDev device;
    Want(device, {.kind = DEV_KIND_INPUT,
                  .name = kDefaultCaptureKey,
                  .callback = [&](void*, unsigned long frames, CqSmplFmt, int, int rate, std::intptr_t) {
                      const std::lock_guard lock(mutex);
                      const double time =
                          std::chrono::duration<double>(device.GetBufferTime().time_since_epoch()).count();
                      arrivals.push_back({position, time - position});
                      position += static_cast<double>(frames) / rate;
                      return kStreamContinue;
                  }});
    ASSERT_EQ(device.Start(), 0);
    ASSERT_EQ(device.GetOpenedDevInfo().sampleRate, kRate);

    const os::FileDescriptor writer(open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(writer);
    const std::vector<std::int16_t> silence(kPiece * 2);
    const auto start = std::chrono::steady_clock::now();
    for (long written = 0; std::chrono::steady_clock::now() - start < kSeconds; written += kPiece) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(written / (kRate * (1 + kDrift))));
        ASSERT_EQ(write(writer.Get(), silence.data(), silence.size() * 2), static_cast<ssize_t>(silence.size() * 2));
    }
    device.Close();

    // Sound comes late, never early. So the rate is the slope of the line beneath every arrival past the stream's
    // first seconds that comes closest to them all: the edge of their lower hull that spans their middle position.
    const std::lock_guard lock(mutex);
    ASSERT_GT(position, 30);
    const auto turnsLeft = [](const Arrival& from, const Arrival& via, const Arrival& to) {
        const double turn = (via.position - from.position) * (to.lateness - from.lateness) -
                            (via.lateness - from.lateness) * (to.position - from.position);
        return turn > 0;
    };
    std::vector<Arrival> hull;
    double positions = 0;
    int counted = 0;
    for (const Arrival& arrival : arrivals) {
        if (arrival.position < 2) {
            continue;
        }
        while (hull.size() >= 2 && !turnsLeft(hull[hull.size() - 2], hull.back(), arrival)) {
            hull.pop_back();
        }
        hull.push_back(arrival);
        positions += arrival.position;
        ++counted;
    }
    const double middle = positions / counted;
    const auto edge = std::ranges::adjacent_find(
        hull, [&](const Arrival&, const Arrival& right) { return right.position >= middle; });
    ASSERT_NE(edge, hull.end());
    const double slope = (edge[1].lateness - edge[0].lateness) / (edge[1].position - edge[0].position);
    EXPECT_NEAR(slope * 1e6, (1 / (1 + kDrift) - 1) * 1e6, 20) << "ppm";
}

struct PacedDevice {
    const char* name;
    bool speakers; ///< Else a microphone.
    double drift;
};

class PacedDeviceClock : public testing::TestWithParam<PacedDevice> {};

/// The frames from one count of a ramp to another: 1 from a count to the next.
long RampAdvance(int from, int to) {
    return (to - from + test::kRampTop) % test::kRampTop;
}

/// The rig's devices with clocks of their own deliver at the pace of their reader or writer, as a card's at its
/// crystal's: the least-squares line through the earliest capture of each second of their sound has the slope that
/// the pace gives, however a monitor's sound comes in blocks. And the capture loses or repeats nothing of what they
/// carry, while level meters of other programs open and close on them and change how often the server hands sound
/// over. Where the machine holds up the server's real-time threads for a moment, the server or the device can lose
/// sound for every stream of the source: a plain recording beside shows that, and sound lost so moves the ramp on, as
/// a card's clock runs on while its sound is lost.
TEST_P(PacedDeviceClock, DeliversAtThePaceOfItsReaderOrWriter) {
    // A monitor's floors stray by a few ms from second to second, which moved a line through 40 of them by up to 23
    // ppm; through 60, by about half as much.
    constexpr int kSeconds = 60;
    constexpr int kSettleSeconds = 2;
    // A meter opens for two seconds of every five, asking for these latencies in turn.
    constexpr int kMeterPeriod = 5;
    constexpr int kMeterOpen = 2;
    constexpr int kMeterLatenciesMs[] = {2, 5, 20};
    // How far apart the same break may lie in the capture and in the plain recording, which began a little earlier.
    constexpr std::size_t kSameBreakFrames = 2 * 48000;
    const PacedDevice& paced = GetParam();
    SoundServer server;
    const std::string id = paced.name;
    if (paced.speakers) {
        server.PlugPacedSpeakers({id}, paced.drift);
        server.SetDefaultSpeakers(id);
    } else {
        server.PlugPacedMicrophone({id}, paced.drift);
        server.SetDefaultMicrophone(id);
    }
    server.Play(id, test::Ramp());
    const std::string source = paced.speakers ? id + ".monitor" : id;
    const test::TimedListener plain(source);
    std::mutex mutex;
    std::vector<double> floors(kSeconds, std::numeric_limits<double>::infinity()); ///< Lateness, by second of ramp.
    double position = 0; ///< Of the latest buffer's first frame in the ramp, in seconds.
    long lastIndex = -1; ///< Of the latest frame heard in the ramp, counted from the first.
    int lastCount = 0;   ///< Its count, or 0 while only silence came.
    test::Sound heard;
    CqAudioDev device;
    Want(device,
         {.kind = paced.speakers ? DEV_KIND_LOOPBACK : DEV_KIND_INPUT,
          .name = paced.speakers ? kDefaultLoopbackKey : kDefaultCaptureKey,
          .callback = [&](void* buffer, unsigned long frames, CqSmplFmt, int channels, int rate, std::intptr_t) {
              const std::lock_guard lock(mutex);
              const auto* samples = static_cast<const std::int16_t*>(buffer);
              const int first = frames > 0 ? samples[0] : 0;
              const int last = frames > 0 ? samples[(frames - 1) * channels] : 0;
              const long firstIndex = lastIndex + (lastCount != 0 && first != 0 ? RampAdvance(lastCount, first) : 1);
              lastIndex =
                  firstIndex + (first != 0 && last != 0 ? RampAdvance(first, last) : static_cast<long>(frames) - 1);
              lastCount = last != 0 ? last : lastCount;
              position = static_cast<double>(firstIndex) / rate;
              const double time = std::chrono::duration<double>(device.GetBufferTime().time_since_epoch()).count();
              if (const auto second = static_cast<std::size_t>(position); second < floors.size()) {
                  floors[second] = std::min(floors[second], time - position);
              }
              heard.samples.insert(heard.samples.end(), samples, samples + frames * channels);
              return kStreamContinue;
          }});
    ASSERT_EQ(device.Start(), 0);
    ASSERT_EQ(device.GetOpenedDevInfo().sampleFormat, SMPL_FMT_S16);
    std::unique_ptr<test::Process> meter;
    for (int second = 0; !WaitUntil(
             [&] {
                 const std::lock_guard lock(mutex);
                 return position > kSeconds;
             },
             std::chrono::seconds(1));
         ++second) {
        ASSERT_LT(second, 2 * kSeconds);
        if (second % kMeterPeriod == kMeterOpen) {
            meter.reset();
        } else if (second % kMeterPeriod == 0) {
            meter = test::LevelMeter(source, kMeterLatenciesMs[second / kMeterPeriod % std::size(kMeterLatenciesMs)]);
        }
    }
    device.Close();
    meter.reset();

    const std::lock_guard lock(mutex);
    const test::RampReport ramp = test::CheckRamp(heard);
    const test::RampReport plainRamp = test::CheckRamp(plain.Heard());
    std::vector<bool> matched(plainRamp.breaksAt.size(), false);
    std::size_t ownBreaks = 0;
    for (const auto& [frame, jump] : ramp.breaksAt) {
        std::size_t at = 0;
        while (at < matched.size() &&
               (matched[at] || plainRamp.breaksAt[at].second != jump ||
                std::max(frame, plainRamp.breaksAt[at].first) - std::min(frame, plainRamp.breaksAt[at].first) >
                    kSameBreakFrames)) {
            ++at;
        }
        if (at < matched.size()) {
            matched[at] = true;
        } else {
            ++ownBreaks;
        }
    }
    EXPECT_EQ(ownBreaks, 0U) << "the capture: " << ramp << "; a plain recording beside it: " << plainRamp;
    EXPECT_EQ(ramp.silentFrames, 0U) << ramp;
    EXPECT_GT(ramp.frames, static_cast<std::size_t>(kSeconds - kSettleSeconds) * 48000);
    double seconds = 0;
    double lateness = 0;
    const int count = kSeconds - kSettleSeconds;
    for (int second = kSettleSeconds; second < kSeconds; ++second) {
        seconds += second;
        lateness += floors[second];
    }
    double covariance = 0;
    double variance = 0;
    for (int second = kSettleSeconds; second < kSeconds; ++second) {
        covariance += (second - seconds / count) * (floors[second] - lateness / count);
        variance += (second - seconds / count) * (second - seconds / count);
    }
    const double slope = covariance / variance;
    RecordProperty("slope_ppm", std::to_string(slope * 1e6));
    // Under the thread sanitizer every thread runs several times slower, and a busy machine's load that eases during
    // the minute leaves the reads of its end less late than those of its start: a line through the floors moved by
    // 30.5 ppm so as the last tests of a busy run ended.
    constexpr double kWithin = os::kBuildSlowness > 1 ? 60 : 30;
    EXPECT_NEAR(slope * 1e6, (1 / (1 + paced.drift) - 1) * 1e6, kWithin) << "ppm";
}

INSTANTIATE_TEST_SUITE_P(Paced, PacedDeviceClock,
                         testing::Values(PacedDevice{"card", true, -300e-6}, PacedDevice{"webcam", false, 300e-6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceService, AChangeMovesRunningDevicesKeepsThemPausedAndCallsBack) {
    SoundServer server;
    server.PlugSpeakers({"hdmi"});
    std::atomic<int> changes = 0;
    std::atomic<int> buffers = 0;
    CqAudioDevSrv::Instance().SetDevicesChangedCallback([&] { ++changes; });
    const CqAudioDevList listed = CqAudioDevSrv::Instance().GetDevices();
    CqAudioDev device;
    Want(device, {.name = kDefaultLoopbackKey, .callback = [&](auto...) {
                      ++buffers;
                      return kStreamContinue;
                  }});
    device.Start();
    device.Pause(true);

    // The notice of the plugged speakers may come first, and call back by itself.
    server.SetDefaultSpeakers("hdmi");
    ASSERT_TRUE(WaitUntil([&] { return changes > 0 && device.GetOpenedDevInfo().id == L"hdmi"; }));
    EXPECT_TRUE(device.IsPaused());
    EXPECT_FALSE(listed.front()->IsRunning());
    const int whenPaused = buffers;
    EXPECT_FALSE(WaitUntil([&] { return buffers > whenPaused; }, std::chrono::milliseconds(400)));
    device.Pause(false);
    EXPECT_TRUE(WaitUntil([&] { return buffers > whenPaused; }));
    device.Close();
    CqAudioDevSrv::Instance().SetDevicesChangedCallback({});
}

} // namespace
} // namespace mivo
