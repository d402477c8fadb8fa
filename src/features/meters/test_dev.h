#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/messages/message.h"
#include "recording/capture/audio_recoder.h"
#include "recording/capture/commands.h"
#include "recording/player/audio_player.h"

namespace mivo {

inline constexpr MessageId UM_TEST_LEVEL = 0x2F15; ///< wParam: the peak, signed.
inline constexpr MessageId UM_TEST_END = 0x2F16;

/// The speaker and microphone tests of the settings dialog, whose thread makes all the calls.
///
/// The notify window gets UM_TEST_LEVEL about nine times a second with the highest sample value of the frames since,
/// -32768 to 32767 sign-extended, and 0 at the end. A speaker test then sends UM_TEST_END, which it also does by itself
/// when its sound has been played.
class CTestDev final : public IProcessCapture, public CStateUtil {
public:
    /// The state bit for the microphone being played back.
    static constexpr int kPlayingBack = 1;

    enum CommandCode : int {
        kCaptureSpeaker = 1,    ///< Takes a loopback device.
        kPlayTestSound = 2,     ///< Takes an output device.
        kCaptureMicrophone = 3, ///< Takes an input device.
        kPlayMicrophone = 4,    ///< Takes an output device.
    };

    /// `devices` is the program's current list, which outlives this object.
    explicit CTestDev(const CqAudioDevList& devices);
    ~CTestDev() override;

    void SetNotifyWnd(WindowHandle window) { notifyWindow_ = window; }

    /// Gets the test sound, 16-bit mono at 44100 Hz in `basePath`, ready for an output; an empty id means the default.
    void PrepareSpeakerTest(const std::wstring& basePath, const std::wstring& deviceId);
    bool Command(int code, const std::wstring& deviceId, const std::wstring& deviceName);
    /// Ends whichever test runs. Returns true.
    bool Stop();

    int OnProcessCapture(const CqAudioFrame* frame) override;
    /// Whether the microphone's sound is played from now on, its output being open. What was captured before is not
    /// kept for it: a monitor that began late would stay late.
    bool IsPlayingBack() const;

private:
    /// A file of raw samples.
    struct TestSound {
        std::wstring path;
        CqSmplFmt format = SMPL_FMT_S16;
        int sampleRate = 44100;
        int channels = 1;
    };

    const CqAudioDev* FindOutput(const std::wstring& id) const;
    TestSound PrepareTestSound(const std::wstring& folder, const std::wstring& deviceId) const;
    bool ConvertTestSound(const TestSound& target) const;
    bool PlayTestSound(const std::wstring& id, const std::wstring& name);

    bool StartCapture(const std::wstring& id, const std::wstring& name, CqDevKind kind, AudioSource source);
    void StopCapture();
    void LevelThread(bool speakerTest);

    bool PlayMicBack(const std::wstring& id, const std::wstring& name);
    int StartPlayback(int rate, int channels, const std::wstring& id, const std::wstring& name);
    void StopPlayback();
    void FeedPlayback(const CqAudioFrame& frame);
    int OnPlaybackOutput(void* buffer, unsigned long frames, CqSmplFmt format, int channels, int rate, std::intptr_t);

    const CqAudioDevList& devices_;
    std::atomic<WindowHandle> notifyWindow_ = WindowHandle::None;
    TestSound base_;
    TestSound prepared_;

    CBoundedQueue<std::shared_ptr<ICmd>> levelQueue_;
    os::Semaphore wakeLevelThread_;
    std::atomic<bool> levelsWanted_ = false;
    std::thread levelThread_;

    std::mutex converterMutex_;
    std::unique_ptr<CqFFFifoRsmpl> converter_; ///< From the microphone to the playback device.

    /// Replaced when it stops, since it is closed on the device worker. Only while no capture runs.
    std::unique_ptr<CqAudioDev> playback_ = std::make_unique<CqAudioDev>();
    CqAudioPlayer player_;
    CqAudioRecoder pump_;
};

} // namespace mivo
