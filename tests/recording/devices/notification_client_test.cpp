#include "recording/devices/notification_client.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "support/sound_server.h"

namespace mivo {
namespace {

using test::SoundServer;

class Diary : public HotSwappingInterface {
public:
    Diary() { GetMMNotificationClient().AddListener(this); }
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
    EXPECT_TRUE(diary.Sees(L"eCapture::"));

    server.Kill();
    EXPECT_TRUE(diary.Sees(L"unplugged:hdmi:Television"));
    server.Restart();
    EXPECT_TRUE(diary.Sees(L"active:speakers:Speakers"));
}

TEST(DefaultEndpoints, AreReadAndSet) {
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Render), L"");
    EXPECT_EQ(GetDefaultMixFormat(DataFlow::Render).sampleRate, 0);

    SoundServer server;
    server.PlugMicrophone({"usb", "Headset", 16000, 1});
    EXPECT_EQ(CMMNotificationClient::GetFriendlyName(L"usb"), L"Headset");
    EXPECT_FALSE(SetDefaultAudioEndpoint(L"gone"));
    EXPECT_TRUE(SetDefaultAudioEndpoint(L"usb"));
    EXPECT_EQ(test::Pactl({"get-default-source"}), "usb\n");
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Capture), L"usb");
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Render), L"speakers");
    EXPECT_THAT(GetDefaultMixFormat(DataFlow::Capture), testing::FieldsAre(1, 16000, 16, false));

    server.SetDefaultMicrophone("speakers.monitor");
    EXPECT_EQ(GetDefaultAudioEndpointId(DataFlow::Capture), L"mic") << "a monitor is no microphone";
}

} // namespace
} // namespace mivo
