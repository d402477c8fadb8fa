/*
 * Drives the device test of the audio settings against a test sound server with a 32000 Hz stereo
 * output plugged in beside the default speakers. Commands start playback or capture on a device,
 * captured or rendered sound is heard by listeners, and levels and the end of the test sound come
 * back as window messages that the fixture collects. Those messages arrive only while the test
 * pumps them.
 */
#include "features/meters/test_dev.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "foundation/files/data_paths.h"
#include "foundation/text/encoding.h"
#include "platform/messages/messages.h"
#include "recording/devices/audio_dev_srv.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using test::SoundServer;
using test::WaitUntil;

// A quarter of 32768, which is the peak of a tone with amplitude 0.25.
constexpr int kQuarterScale = 8192;

class DeviceTest : public testing::Test {
protected:
    DeviceTest() {
        // Fitted sounds are stored in this folder, so a file from an earlier test must not satisfy
        // the size checks.
        std::filesystem::remove_all(ToPath(GetWatermarkFolder()));
        // The output has to be plugged in before the devices are listed in the next line.
        server_.PlugSpeakers({"hdmi", "Television", 32000, 2});
        devices_ = CqAudioDevSrv::Instance().GetDevices();
        test_->SetNotifyWnd(window_.Handle());
    }

    template <class Condition>
    bool PumpUntil(Condition holds) {
        // levels_ and ends_ change only inside the window's handler, so a plain WaitUntil on them
        // would never see a change.
        return WaitUntil([&] {
            DispatchMessages();
            return holds();
        });
    }

    void ExpectTheSpeakerTestToPlayAndEnd(const std::wstring& basePath) {
        test::WriteFile(ToPath(basePath), test::Tone(440, 1, 0.25, 44100, 1).Bytes());
        const test::Listener television("hdmi.monitor");
        test_->PrepareSpeakerTest(basePath, L"hdmi");
        // Capture of the output starts before the sound does, so that the meter sees it from its
        // beginning.
        ASSERT_TRUE(test_->Command(CTestDev::kCaptureSpeaker, L"hdmi", L"Television (loopback)"));
        ASSERT_TRUE(test_->Command(CTestDev::kPlayTestSound, L"hdmi", L"Television"));

        ASSERT_TRUE(PumpUntil([&] { return ends_ == 1; }));
        // The sound goes from 44100 Hz mono to a 32000 Hz stereo output, so its peak is not exact:
        // anything between 4096 and 8692 will do.
        EXPECT_THAT(levels_, testing::Contains(
                                 testing::AllOf(testing::Gt(kQuarterScale / 2), testing::Lt(kQuarterScale + 500))));
        EXPECT_EQ(levels_.back(), 0);
        EXPECT_TRUE(WaitUntil([&] { return test::ToneSeconds(television.Heard(), 440) > 0.9; }));
    }

    SoundServer server_;
    CqAudioDevList devices_;
    std::vector<int> levels_;
    int ends_ = 0;
    MessageWindow window_{[this](const Message& message) {
        if (message.id == UM_TEST_LEVEL) {
            levels_.push_back(static_cast<int>(message.wParam));
        }
        ends_ += message.id == UM_TEST_END ? 1 : 0;
        return 0;
    }};
    std::optional<CTestDev> test_{devices_};
};

TEST_F(DeviceTest, TheSpeakerTestPlaysAFittedSoundOnTheChosenOutput) {
    const test::Listener speakers("speakers.monitor");
    ExpectTheSpeakerTestToPlayAndEnd(GetTestSoundPath());

    // One second at 32000 frames, with 2 channels of 2 bytes each, makes 128000 bytes; 8 bytes
    // allow for two frames more or less.
    EXPECT_NEAR(test::ReadFile(ToPath(GetWatermarkFolder() + L"mivo_st_32000_2.pcm")).size(), 32000 * 4, 8);
    EXPECT_EQ(test::Peak(speakers.Heard()), 0);
    test_->Stop();
    DispatchMessages();
    // Stopping after the sound has run out must not report the end again.
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(WaitUntil([&] { return server_.CountPlaybackStreams() == 0; })) << "the playback is closed";
}

TEST_F(DeviceTest, ASoundThatCannotBeConvertedIsPlayedInItsOwnFormat) {
    const test::TempDir elsewhere; // The folder for conversions is missing.
    ExpectTheSpeakerTestToPlayAndEnd(elsewhere.Wide(L"base.pcm"));
}

TEST_F(DeviceTest, TheMicrophoneIsPlayedBackAndMetered) {
    const test::Listener television("hdmi.monitor");
    // Playback is opened first, so the microphone's sound has an output to go to as soon as
    // capture begins.
    ASSERT_TRUE(test_->Command(CTestDev::kPlayMicrophone, L"hdmi", L"Television"));
    ASSERT_TRUE(test_->Command(CTestDev::kCaptureMicrophone, L"mic", L"Microphone"));
    server_.Play(SoundServer::kMic, test::Tone(1000));

    EXPECT_TRUE(PumpUntil([&] { return !levels_.empty() && levels_.back() == kQuarterScale; }));
    EXPECT_TRUE(WaitUntil([&] { return test::ToneLevel(television.Heard().Last(1), 1000) > 0.24; }));

    test_.reset(); // As when the dialog is closed.
    DispatchMessages();
    // Destroying the object brings the meter back to zero, but reports no end, because no test
    // sound was playing.
    EXPECT_EQ(levels_.back(), 0);
    EXPECT_EQ(ends_, 0);
    EXPECT_TRUE(WaitUntil([&] { return server_.CountCaptureStreams() == 1; })) << "only the listener";
}

TEST_F(DeviceTest, TheLevelIsTheHighestSampleEvenBelowTheMiddle) {
    ASSERT_TRUE(test_->Command(CTestDev::kCaptureMicrophone, L"mic", L"Microphone"));
    // The sound never rises above -1000. A maximum that started from 0 would report 0, and one of
    // absolute values 1000.
    server_.Play(SoundServer::kMic, test::Sound{.samples = std::vector<std::int16_t>(96000, -1000)});

    EXPECT_TRUE(PumpUntil([&] { return !levels_.empty() && levels_.back() == -1000; }));
}

TEST_F(DeviceTest, AnOutputListedWithoutItsRateOrFormatTakesThoseOfItsStream) {
    test::WriteFile(ToPath(GetTestSoundPath()), test::Tone(440, 1, 0.25, 44100, 1).Bytes());
    const std::filesystem::path fitted = ToPath(GetWatermarkFolder() + L"mivo_st_32000_2.pcm");
    const struct {
        int rate;
        CqSmplFmt format;
    } listings[] = {{0, SMPL_FMT_S16}, {32000, SMPL_FMT_NONE}};
    for (const auto& listed : listings) {
        // Without this the second listing could pass on the file made for the first.
        std::filesystem::remove(fitted);
        const CqAudioDevList television{std::make_shared<CqAudioDev>()};
        television[0]->ModifyDevInfo([&](CqDevInfo& info) {
            info = {.kind = DEV_KIND_OUTPUT,
                    .sampleFormat = listed.format,
                    .id = L"hdmi",
                    .name = L"Television",
                    .outputChannels = 2,
                    .sampleRate = listed.rate};
        });
        // The stream has to be running here, as the missing rate or format is taken from it.
        ASSERT_EQ(television[0]->Start(), 0);

        CTestDev(television).PrepareSpeakerTest(GetTestSoundPath(), L"hdmi");
        EXPECT_NEAR(test::ReadFile(fitted).size(), 32000 * 4, 8) << listed.rate;
        television[0]->Close();
    }
}

TEST_F(DeviceTest, PlaybackIsSilentWhenNoSoundIsReady) {
    const test::Listener speakers("speakers.monitor");
    ASSERT_TRUE(test_->Command(CTestDev::kPlayMicrophone, {}, {}));
    // On a slow machine the output may still be opening when the call returns.
    ASSERT_TRUE(WaitUntil([&] { return test_->IsPlayingBack(); }));
    // 9600 frames at 48000 Hz last 0.2 seconds, after which nothing more is delivered.
    const CqAudioFrame frame(test::Ramp(9600).samples, 9600, 2, 48000, AUDIO_SOURCE_MIC);
    test_->OnProcessCapture(&frame);

    // Half a second of silence after some sound shows that the output is not repeating its last
    // buffer; the ramp check then shows that each frame was played.
    EXPECT_TRUE(WaitUntil([&] {
        const test::Sound heard = speakers.Heard();
        return test::Peak(heard) > 0 && test::Peak(heard.Last(0.5)) == 0;
    }));
    EXPECT_EQ(test::CheckRamp(speakers.Heard()).frames, 9600);
}

TEST_F(DeviceTest, WhatCannotBePlayedFails) {
    // At this point the base sound has not been written yet, so there is nothing to fit or play.
    test_->PrepareSpeakerTest(GetTestSoundPath(), {});
    EXPECT_FALSE(test_->Command(CTestDev::kPlayTestSound, {}, {})) << "no sound";
    test::WriteFile(ToPath(GetTestSoundPath()), test::Ramp().Bytes());
    EXPECT_FALSE(test_->Command(CTestDev::kPlayTestSound, L"gone", L"Gone"));
    EXPECT_FALSE(test_->Command(CTestDev::kPlayMicrophone, L"gone", L"Gone"));
    EXPECT_FALSE(test_->Command(5, {}, {}));
}

} // namespace
} // namespace mivo
