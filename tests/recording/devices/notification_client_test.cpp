/*
 * Checks that the notification client passes on the sound server's changes, and that listeners may
 * be added and removed while it calls them. Diary turns the calls that a real server causes into
 * text entries and waits for them, while Callback runs a test's own code on the notice that
 * NotifyNow sends. All tests share the client that GetMMNotificationClient gives, so a listener
 * must be removed before it is destroyed: Diary does so itself, and for a Callback the test must.
 * The last test reads and sets the default devices.
 */
#include "recording/devices/notification_client.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "support/sound_server.h"

namespace mivo {
namespace {

using test::SoundServer;

// Keeps an entry of the form event:id:name for each call until Sees strikes it out. The calls may
// come on another thread than the test's, hence the mutex.
class Diary : public HotSwappingInterface {
public:
    Diary() { GetMMNotificationClient().AddListener(this); }
    // Runs before the mutex and the entries are destroyed. As removal waits for a call under way
    // on another thread, no call can find them gone.
    ~Diary() override { GetMMNotificationClient().RemoveListener(this); }

    void OnDeviceActive(const HotSwapDeviceInfo& device) override { Note(L"active", device); }
    void OnDeviceUnplugged(const HotSwapDeviceInfo& device) override { Note(L"unplugged", device); }
    void OnDefaultDeviceChanged(const HotSwapDeviceInfo& device, const std::wstring& flow) override {
        Note(flow, device);
    }

    /// Waits for the entry and strikes it out.
    bool Sees(const std::wstring& entry) {
        return test::WaitUntil([&] {
            const std::lock_guard lock(mutex_);
            // Strikes out all equal entries, so a later wait for the same text needs a new call.
            // The lock is taken afresh at each try, which lets Note in between two tries.
            return std::erase(entries_, entry) > 0;
        });
    }

private:
    void Note(const std::wstring& event, const HotSwapDeviceInfo& device) {
        const std::lock_guard lock(mutex_);
        entries_.push_back(event + L':' + device.id + L':' + device.name);
    }

    std::mutex mutex_;
    std::vector<std::wstring> entries_;
};

TEST(NotificationClient, ReportsPluggingDefaultsAndTheServersComingAndGoing) {
    // Made before the server, so that the first devices are heard too, and destroyed after it.
    Diary diary;
    SoundServer server;
    EXPECT_TRUE(diary.Sees(L"active:speakers:Speakers"));
    EXPECT_TRUE(diary.Sees(L"eCapture:mic:Microphone"));

    server.PlugSpeakers({"hdmi", "Television"});
    EXPECT_TRUE(diary.Sees(L"active:hdmi:Television"));
    server.SetDefaultSpeakers("hdmi");
    EXPECT_TRUE(diary.Sees(L"eRender:hdmi:Television"));
    server.Unplug(SoundServer::kMic);
    EXPECT_TRUE(diary.Sees(L"unplugged:mic:Microphone"));
    // With its only microphone gone the server has no default to name, which is reported with an
    // empty id and an empty name.
    EXPECT_TRUE(diary.Sees(L"eCapture::"));

    server.Kill();
    EXPECT_TRUE(diary.Sees(L"unplugged:hdmi:Television"));
    server.Restart();
    // The same entry was struck out at the start, so only the restarted server's report can
    // satisfy this.
    EXPECT_TRUE(diary.Sees(L"active:speakers:Speakers"));
}

using namespace std::chrono_literals;

constexpr wchar_t kTestNotice[] = L"test";

/// Does as a test wants when it hears the test's own notice, which no server sends.
struct Callback : HotSwappingInterface {
    explicit Callback(std::function<void()> onNotice) : onNotice(std::move(onNotice)) {}
    void OnDefaultDeviceChanged(const HotSwapDeviceInfo& device, const std::wstring&) override {
        if (device.id == kTestNotice) {
            onNotice();
        }
    }
    std::function<void()> onNotice;
};

// The listeners run on the calling thread before this returns, so a test can check its counts
// right afterwards without waiting.
void NotifyNow() {
    GetMMNotificationClient().OnDefaultDeviceChanged(DataFlow::Render, {kTestNotice, kTestNotice});
}

TEST(NotificationClient, AListenerMayWaitForAThreadThatChangesTheListeners) {
    CMMNotificationClient& client = GetMMNotificationClient();
    Callback other([] {});
    int calls = 0;
    // The listener waits for a thread that changes the list, which would never end if the client
    // held the list's lock during a call. Then it removes itself, which must not wait for the call
    // that it is made from. The second notice finds it gone, so the count stays at 1.
    Callback meddler([&] {
        ++calls;
        std::thread([&] {
            client.AddListener(&other);
            client.RemoveListener(&other);
        }).join();
        client.RemoveListener(&meddler);
    });
    client.AddListener(&meddler);

    auto notices = std::async(std::launch::async, [] {
        NotifyNow();
        NotifyNow();
    });
    ASSERT_EQ(notices.wait_for(test::kPatience), std::future_status::ready) << "deadlocked";
    EXPECT_EQ(calls, 1) << "it removed itself";
}

TEST(NotificationClient, NoCallFollowsRemovalOnAnotherThread) {
    CMMNotificationClient& client = GetMMNotificationClient();
    std::promise<void> entered;
    std::atomic<bool> removing = false;
    std::atomic<bool> removed = false;
    std::atomic<bool> removedDuringCall = false;
    Callback slow([&] {
        entered.set_value();
        // The call stays under way until the removal has begun, and then gives it 200 ms to return
        // too early. A removal that waits keeps `removed` false for all of that time.
        if (test::WaitUntil([&] { return removing.load(); })) {
            // Long enough for a removal that doesn't wait to return.
            removedDuringCall = test::WaitUntil([&] { return removed.load(); }, 200ms);
        }
    });
    client.AddListener(&slow);
    std::thread notifier(NotifyNow);
    // The removal may start only once the call is under way, or there would be nothing for it to
    // wait for.
    entered.get_future().wait();

    std::thread remover([&] {
        removing = true;
        client.RemoveListener(&slow);
        removed = true;
    });
    remover.join();
    notifier.join();
    EXPECT_FALSE(removedDuringCall);
    NotifyNow(); // A call now would set the promise twice, which throws.
}

TEST(NotificationClient, AListenerRemovedByAnEarlierOneIsNotCalledForTheSameNotice) {
    CMMNotificationClient& client = GetMMNotificationClient();
    int laterCalls = 0;
    Callback later([&] { ++laterCalls; });
    // Relies on listeners being called in the order in which they were added. A client that went
    // through a copy of its list without looking again would still call the later one.
    Callback remover([&] { client.RemoveListener(&later); });
    client.AddListener(&remover);
    client.AddListener(&later);
    NotifyNow();
    client.RemoveListener(&remover);
    EXPECT_EQ(laterCalls, 0);
}

TEST(NotificationClient, AListenerThatThrowsIsPassedOverAndCanBeRemoved) {
    CMMNotificationClient& client = GetMMNotificationClient();
    Callback thrower([] { throw std::runtime_error("listener failed"); });
    int laterCalls = 0;
    Callback later([&] { ++laterCalls; });
    client.AddListener(&thrower);
    client.AddListener(&later);
    EXPECT_NO_THROW(NotifyNow());
    EXPECT_EQ(laterCalls, 1);

    // Removed on another thread, which would wait for ever for a call on this one that still seemed under way.
    auto removed = std::make_shared<std::promise<void>>();
    auto removal = removed->get_future();
    std::thread([&client, listener = &thrower, removed] {
        client.RemoveListener(listener);
        removed->set_value();
    }).detach();
    EXPECT_EQ(removal.wait_for(test::kPatience), std::future_status::ready) << "waits for a call that has ended";
    client.RemoveListener(&later);
}

TEST(DefaultEndpoints, AreReadAndSet) {
    // Without a server there is no default device: the id is empty and the rate 0.
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Render), L"");
    EXPECT_EQ(GetDefaultMixFormat(DataFlow::Render).sampleRate, 0);

    SoundServer server;
    server.PlugMicrophone({"usb", "Headset", 16000, 1});
    EXPECT_EQ(CMMNotificationClient::GetFriendlyName(L"usb"), L"Headset");
    EXPECT_FALSE(SetDefaultAudioEndpoint(L"gone"));
    // The id alone decides which default changes: usb is a microphone, so the capture default
    // moves and the speakers stay as they were.
    EXPECT_TRUE(SetDefaultAudioEndpoint(L"usb"));
    EXPECT_EQ(test::Pactl({"get-default-source"}), "usb\n");
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Capture), L"usb");
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Render), L"speakers");
    // The first two fields are the one channel and the 16000 Hz that the headset was plugged in
    // with.
    EXPECT_THAT(GetDefaultMixFormat(DataFlow::Capture), testing::FieldsAre(1, 16000, 16, false));

    server.SetDefaultMicrophone("speakers.monitor");
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Capture), L"mic") << "a monitor is no microphone";
}

} // namespace
} // namespace mivo
