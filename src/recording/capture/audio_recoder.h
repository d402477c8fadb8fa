#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/os/semaphore.h"
#include "recording/capture/audio_frame.h"
#include "recording/capture/bounded_queue.h"
#include "recording/devices/audio_dev.h"

namespace mivo {

/// The capture pump of one source: it hands the sound of one device to one sink, on a thread of its own.
///
/// The sink gets an unbroken timeline. While the device is live that is the device's sound and nothing else, however
/// late it comes. The time for which it is not (missing, being opened, paused) is filled with silence, and so is sound
/// that a live device never gives, as a server drops it that stalls.
///
/// Starting and stopping never wait for the sound server, so the UI thread may do both: the device is opened, and
/// closed, on the device service's worker.
class CqAudioRecoder {
public:
    /// A minute of 10 ms frames, which is more than the sound server keeps for a process that stands still.
    static constexpr int kQueueCapacity = 6000;

    CqAudioRecoder();
    virtual ~CqAudioRecoder();

    /// These describe the wanted device, and take effect at the next Start() or Restart().
    void SetDeviceKind(CqDevKind kind);
    void SetDeviceName(const std::wstring& nameOrKey);
    void SetDeviceId(const std::wstring& id);
    std::wstring GetDeviceName() const;
    std::wstring GetDeviceId() const;

    /// `source` is the AudioSource that every frame is tagged with. Returns 0.
    int SetSink(IProcessCapture* sink, int source);
    IProcessCapture* GetSink() const;

    /// Returns 0: a device that can't be opened is no error, it gives silence. Its format is known once it is open,
    /// which this waits for up to `patience`.
    int Start(std::chrono::milliseconds patience = {});
    /// Returns 0. The sink is not called afterwards. Not to be called from the sink.
    int Stop();
    /// Closes the device and opens it again as it is now wanted. Returns 0.
    int Restart();
    /// -1 when the device does not run.
    int Pause(bool pause);

    bool IsRunning() const { return running_; }
    bool IsDeviceRunning() const { return device_->IsRunning(); }
    /// Of the opened device; 0 while it is closed.
    int GetChannels() const;
    int GetSampleRate() const;
    int GetFramesPerBuffer() const;
    bool HasDevice() const;
    /// Of the wanted description.
    int GetConfiguredChannels() const;

    /// The device's callback, on the audio thread.
    virtual int OnCapture(void* buffer, unsigned long frames, CqSmplFmt format, int channels, int sampleRate,
                          std::intptr_t source);

private:
    using Clock = std::chrono::steady_clock;

    struct Captured {
        CqAudioFrame frame;
        Clock::time_point liveSince; ///< Where the unbroken run of sound that it belongs to began.
        Clock::time_point arrival;
    };

    void Pump();
    void DeliverCaptured(const std::deque<Captured>& captured);
    void JudgeQuiet(std::deque<Captured> captured, Clock::time_point now);
    /// Gives the sink the sound held since the quiet, after silence for as much as was lost.
    void EndQuiet(std::optional<Clock::duration> lost);
    void Deliver(const CqAudioFrame& frame);
    void FillWithSilence(Clock::time_point until);
    /// Hands the device over to be closed, and takes a new one that is wanted the same way.
    void RetireDevice();

    std::atomic<bool> running_ = false;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> source_ = AUDIO_SOURCE_MIC;
    std::atomic<IProcessCapture*> sink_ = nullptr;
    os::Semaphore wakeUp_;
    CBoundedQueue<Captured> frames_;
    /// Replaced only while neither the pump thread nor the device's callback can be using it.
    std::unique_ptr<CqAudioDev> device_ = std::make_unique<CqAudioDev>();
    bool deviceStarted_ = false;
    Clock::time_point covered_; ///< The pump thread's: the moment up to which the sink has had sound.
    bool delivered_ = false;    ///< The pump thread's: whether the sink has had any sound since the start.
    // The pump thread's, for a live device that has given no sound for a while.
    int quietWaits_ = 0;
    std::optional<Clock::time_point> quietSince_; ///< Where its sound stopped.
    Clock::time_point quietEndedAt_;              ///< When sound came again.
    std::deque<Captured> quietHeld_;              ///< What came since.
    std::thread pump_;
};

} // namespace mivo
