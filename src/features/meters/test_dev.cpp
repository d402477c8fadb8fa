/*
 * Runs the audio device tests: it captures from a loopback or input device, reports the level to a
 * window, and can play a test sound or send the microphone to an output. Captured frames reach
 * OnProcessCapture, which queues them for the level thread and passes them through the converter
 * to the playback device, whose callback draws them out again. converterMutex_ guards the
 * converter between those two sides. Playback has to be started before the capture that feeds it,
 * because StartPlayback and StopPlayback replace playback_, which the capture side reads without
 * that mutex.
 */
#include "features/meters/test_dev.h"

#include <algorithm>
#include <limits>

#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/messages/messages.h"
#include "platform/os/file_io.h"
#include "platform/os/thread_name.h"
#include "recording/capture/fifo_rsmpl.h"
#include "recording/devices/audio_dev_srv.h"
#include "recording/devices/default_endpoints.h"

namespace mivo {
namespace {

constexpr int kFramesPerLevel = 10;
constexpr int kLevelQueueCapacity = 1000;
/// A longer backlog would stay for good, as an echo.
constexpr int kMaxPlaybackBacklogSeconds = 1;

} // namespace

CTestDev::CTestDev(const CqAudioDevList& devices) : devices_(devices), converter_(std::make_unique<CqFFFifoRsmpl>()) {
    levelQueue_.SetCapacity(kLevelQueueCapacity);
    player_.SetNotify([this](std::int64_t, int state, int) {
        if ((state & CqAudioPlayer::kPlaying) == 0) {
            // The level thread is not woken here. It sees the flag when the next captured frame
            // wakes it, and in a speaker test it then reports the end.
            levelsWanted_ = false;
        }
    });
}

CTestDev::~CTestDev() {
    Stop();
}

bool CTestDev::Command(int code, const std::wstring& deviceId, const std::wstring& deviceName) {
    switch (code) {
    case kCaptureSpeaker:
        return StartCapture(deviceId, deviceName, DEV_KIND_LOOPBACK, AUDIO_SOURCE_SPEAKER);
    case kPlayTestSound:
        return PlayTestSound(deviceId, deviceName);
    case kCaptureMicrophone:
        return StartCapture(deviceId, deviceName, DEV_KIND_INPUT, AUDIO_SOURCE_MIC);
    case kPlayMicrophone:
        return PlayMicBack(deviceId, deviceName);
    default:
        return false;
    }
}

bool CTestDev::Stop() {
    // Capture ends first, since FeedPlayback uses playback_, which StopPlayback replaces.
    StopCapture();
    StopPlayback();
    player_.Stop();
    return true;
}

bool CTestDev::IsPlayingBack() const {
    // The state bit is set as soon as a start has been tried; only a sample rate other than 0
    // shows that the stream is open.
    return HasState(kPlayingBack) && playback_->GetOpenedDevInfo().sampleRate != 0;
}

int CTestDev::OnProcessCapture(const CqAudioFrame* frame) {
    levelQueue_.Push(std::make_shared<CCmdProcessCapture>(*frame));
    FeedPlayback(*frame);
    wakeLevelThread_.Release();
    return 0;
}

/// Null when the list has no such output.
const CqAudioDev* CTestDev::FindOutput(const std::wstring& id) const {
    const auto found = std::ranges::find_if(devices_, [&](const std::shared_ptr<CqAudioDev>& device) {
        const CqDevInfo info = device ? device->GetDevInfo() : CqDevInfo{};
        return info.id == id && info.outputChannels > 0;
    });
    return found != devices_.end() ? found->get() : nullptr;
}

void CTestDev::PrepareSpeakerTest(const std::wstring& basePath, const std::wstring& deviceId) {
    base_.path = basePath;
    prepared_ = PrepareTestSound(GetWatermarkFolder(), deviceId);
}

CTestDev::TestSound CTestDev::PrepareTestSound(const std::wstring& folder, const std::wstring& deviceId) const {
    const CqAudioDev* device = FindOutput(deviceId.empty() ? GetDefaultAudioEndpointId(DataFlow::Render) : deviceId);
    CqDevInfo output = device ? device->GetDevInfo() : CqDevInfo{};
    // Where the list leaves the rate or the format open, an open stream of the device tells it.
    const CqDevInfo opened = device ? device->GetOpenedDevInfo() : CqDevInfo{};
    output.sampleRate = output.sampleRate == 0 ? opened.sampleRate : output.sampleRate;
    output.sampleFormat = output.sampleFormat == SMPL_FMT_NONE ? opened.sampleFormat : output.sampleFormat;
    const TestSound fitted{folder + FormatWString(L"mivo_st_%d_%d.pcm", output.sampleRate, output.outputChannels),
                           output.sampleFormat, output.sampleRate, output.outputChannels};
    const bool baseFits =
        fitted.format == base_.format && fitted.sampleRate == base_.sampleRate && fitted.channels == base_.channels;
    // The base file serves when it already fits, and also as the fallback when no converted file
    // exists and none can be made.
    return !baseFits && (FileExists(fitted.path) || ConvertTestSound(fitted)) ? fitted : base_;
}

/// The file appears whole or not at all, since one that exists is used ever after.
bool CTestDev::ConvertTestSound(const TestSound& target) const {
    if (target.sampleRate < 1 || target.channels < 1 || target.format == SMPL_FMT_NONE) {
        return false;
    }
    const std::optional<std::string> source = os::ReadFile(ToPath(base_.path));
    CqFFFifoRsmpl converter;
    // The byte count divided by the sample size gives frames because the base sound is mono: 88200
    // bytes of 16-bit samples are 44100 frames, one second at 44100 Hz.
    if (!source ||
        converter.Init(SmplFmtToAVSampleFormat(base_.format), base_.sampleRate, base_.channels,
                       SmplFmtToAVSampleFormat(target.format), target.sampleRate, target.channels) < 0 ||
        converter.WriteInterleaved(source->data(), static_cast<int>(source->size() / BytesPerSample(base_.format))) <
            1) {
        return false;
    }
    // Flushed before Size is read, so that the buffer also has room for what the resampler was
    // holding back. Size counts frames: 48000 of them in 16-bit stereo take 48000 * 2 * 2 = 192000
    // bytes.
    converter.Flush();
    std::string converted(static_cast<std::size_t>(converter.Size()) * target.channels * BytesPerSample(target.format),
                          '\0');
    converter.ReadInterleaved(converted.data(), converter.Size());
    return os::ReplaceFile(ToPath(target.path), converted);
}

bool CTestDev::PlayTestSound(const std::wstring& id, const std::wstring& name) {
    // The converted file may have gone since it was prepared. The base sound then takes over, and
    // if that is absent too, the command fails without calling the player.
    if (!FileExists(prepared_.path)) {
        prepared_ = base_;
    }
    return FileExists(prepared_.path) && player_.Play(prepared_.path, prepared_.format, prepared_.sampleRate,
                                                      prepared_.channels, 0, -1, name, id) == 0;
}

bool CTestDev::StartCapture(const std::wstring& id, const std::wstring& name, CqDevKind kind, AudioSource source) {
    // Joins the level thread of an earlier test, as assigning to a std::thread that is still
    // joinable would terminate the program.
    StopCapture();
    pump_.SetDeviceKind(kind);
    pump_.SetDeviceName(name);
    pump_.SetDeviceId(id);
    pump_.SetSink(this, source);
    if (pump_.Start() != 0) {
        return false;
    }
    levelsWanted_ = true;
    levelThread_ = std::thread(&CTestDev::LevelThread, this, kind == DEV_KIND_LOOPBACK);
    return true;
}

// The flag falls before the wake-up, so the level thread leaves its loop even if no more frames
// come. The queue is cleared after the join, so that the next test starts without old frames. With
// no level thread running, the join is skipped.
void CTestDev::StopCapture() {
    levelsWanted_ = false;
    pump_.Stop();
    if (levelThread_.joinable()) {
        wakeLevelThread_.Release();
        levelThread_.join();
    }
    levelQueue_.Clear();
}

void CTestDev::LevelThread(bool speakerTest) {
    os::NameThisThread("device test");
    constexpr std::int16_t kLowest = std::numeric_limits<std::int16_t>::min();
    int framesSeen = 0;
    std::int16_t peak = kLowest;
    for (wakeLevelThread_.Wait(); levelsWanted_; wakeLevelThread_.Wait()) {
        for (const std::shared_ptr<ICmd>& command : levelQueue_.TakeAll()) {
            // Once ten frames have been measured, the next one only triggers the message and is
            // not measured itself, so one message goes out for every eleven frames. The peak
            // starts again from -32768, hence a stretch of purely negative samples is reported as
            // a negative value.
            if (framesSeen == kFramesPerLevel) {
                PostMessage(notifyWindow_, {.id = UM_TEST_LEVEL, .wParam = static_cast<std::uintptr_t>(peak)});
                framesSeen = 0;
                peak = kLowest;
                continue;
            }
            for (const std::int16_t sample : static_cast<const CCmdProcessCapture&>(*command).frame->samples) {
                peak = std::max(peak, sample);
            }
            ++framesSeen;
        }
    }
    PostMessage(notifyWindow_, {.id = UM_TEST_LEVEL});
    if (speakerTest) {
        PostMessage(notifyWindow_, {.id = UM_TEST_END});
    }
}

bool CTestDev::PlayMicBack(const std::wstring& id, const std::wstring& name) {
    const CqAudioDev* device = FindOutput(id);
    const CqDevInfo output = device ? device->GetDevInfo() : CqDevInfo{};
    return StartPlayback(output.sampleRate, output.outputChannels, id, output.name.empty() ? name : output.name) >= 0;
}

int CTestDev::StartPlayback(int rate, int channels, const std::wstring& id, const std::wstring& name) {
    StopPlayback();
    playback_->ModifyDevInfo([&](CqDevInfo& wanted) {
        wanted = {.kind = DEV_KIND_OUTPUT,
                  .id = id,
                  .name = name.empty() ? kDefaultOutputKey : name,
                  .outputChannels = channels,
                  .sampleRate = rate,
                  .callback = std::bind_front(&CTestDev::OnPlaybackOutput, this)};
    });
    const int result = playback_->StartWithin(kDeviceOpenPatience);
    // The bit is set even after a failed start, because StopPlayback does nothing without it.
    AddState(kPlayingBack);
    if (result < 0) {
        StopPlayback(); // Else it would begin by itself when its device is plugged in.
    }
    return result;
}

void CTestDev::StopPlayback() {
    if (HasState(kPlayingBack)) {
        // The old device is handed over and a new one put in its place at once, so playback_ is
        // never left null.
        CqAudioDevSrv::Instance().RetireDevice(std::exchange(playback_, std::make_unique<CqAudioDev>()));
        RemoveState(kPlayingBack);
        // The output callback of the retired device may still be reading from the converter.
        const std::lock_guard lock(converterMutex_);
        converter_->Reset();
    }
}

void CTestDev::FeedPlayback(const CqAudioFrame& frame) {
    const CqDevInfo output = playback_->GetOpenedDevInfo();
    const std::lock_guard lock(converterMutex_);
    if (!HasState(kPlayingBack) || output.sampleRate == 0) {
        return;
    }
    converter_->Match(AV_SAMPLE_FMT_S16, frame.sampleRate, frame.channels, AV_SAMPLE_FMT_S16, output.sampleRate,
                      output.outputChannels);
    // Size is in output frames, so at 48000 Hz the backlog is dropped once more than 48000 frames
    // wait. All of it goes, and the monitor starts over with the present frame.
    if (converter_->Size() > output.sampleRate * kMaxPlaybackBacklogSeconds) {
        converter_->Clear();
    }
    converter_->WriteInterleaved(frame.samples.data(), frame.frames);
}

int CTestDev::OnPlaybackOutput(void* buffer, unsigned long frames, CqSmplFmt format, int channels, int rate,
                               std::intptr_t) {
    const std::lock_guard lock(converterMutex_);
    // Just after the device was reopened the converter may still hold sound in the previous format.
    if (converter_->IsSameOutput(SmplFmtToAVSampleFormat(format), rate, channels)) {
        converter_->ReadInterleaved(buffer, static_cast<int>(frames));
    }
    return kStreamContinue;
}

} // namespace mivo
