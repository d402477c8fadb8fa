#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/stream.h"
#include "platform/os/sound_clock.h"
#include "recording/devices/dev_info.h"

namespace mivo {

/// One device with at most one stream. Start, Close and Pause run on the device service's worker while the caller
/// waits, so none of them may be called from the device's callback.
class CqAudioDev {
public:
    static constexpr int kErrorNotOpen = 102;

    CqAudioDev();
    CqAudioDev(const CqAudioDev&) = delete;
    CqAudioDev& operator=(const CqAudioDev&) = delete;
    ~CqAudioDev();

    /// Started and not closed, whether or not the device is really there.
    bool IsRunning() const { return running_; }
    bool IsPaused() const { return paused_; }
    bool IsAvailable();
    /// Since when a capture device's sound has been coming without a break; nothing while none comes. Takes no lock.
    std::optional<audio::StreamClock::time_point> GetLiveSince() const;
    /// For the callback: another buffer follows this one at once, so waking a consumer can wait.
    bool IsMoreComing() const { return moreComing_; }
    /// For the callback: when the first frame of its buffer was captured.
    audio::StreamClock::time_point GetBufferTime() const {
        return audio::StreamClock::time_point(audio::StreamClock::duration(bufferTime_));
    }

    /// For the callback: the clock that the sound of its buffer keeps (audio::Endpoint::clock).
    const os::SoundClock& GetBufferClock() const { return bufferClock_; }
    /// For the callback: whether the server hands that clock's sound to all its streams at once.
    bool IsBufferClockInLockstep() const { return bufferClockInLockstep_; }

    CqDevInfo GetDevInfo() const;
    /// What the stream really uses; a default record while closed.
    CqDevInfo GetOpenedDevInfo() const;
    void ModifyDevInfo(const DevInfoModifier& modify);

    /// 0 or a PortAudio error. A capture device that can't be opened runs all the same, as 44100 Hz stereo that
    /// never calls back, and is tried again whenever the devices change.
    int Start();
    int Close();
    int Pause(bool pause);
    /// Start() for a caller that mustn't wait for a stalled server: 0 when the result isn't known in time, and the
    /// device opens later; a capture device's result is always 0. A device started so is left to
    /// CqAudioDevSrv::RetireDevice(), never closed and destroyed.
    int StartWithin(std::chrono::milliseconds patience);
    /// Once this returns, the callback is never called again, whatever the device does; it waits only for a call under
    /// way. A device that is cut off is not reopened, and is left to CqAudioDevSrv::RetireDevice().
    void Disconnect();

    /// For the device service, on its worker.
    int DoOpen();
    int DoClose();
    int DoPause(bool pause);
    /// Reopens a running device whose stream is lost or no longer on the endpoint that it wants. A stream that is
    /// where it should be is left alone, since reopening costs sound.
    void DoRestart(const audio::Endpoints& endpoints);

    /// The endpoint that a wanted record means; null when there is none.
    static const audio::Endpoint* FindDevice(const CqDevInfo& wanted, const audio::Endpoints& endpoints);

private:
    void OpenOn(const audio::Endpoint* endpoint, CqDevInfo record);
    bool OpenStream(const audio::Endpoint& endpoint, CqDevInfo& record);
    audio::StreamHandlers MakeHandlers(const CqDevInfo& record, const audio::Endpoint& endpoint);

    /// Held around each call of the callback, which may run only while it is open.
    struct CallbackGate {
        std::mutex mutex;
        bool open = true;
    };

    mutable std::mutex mutex_; ///< Guards the two records.
    CqDevInfo wanted_;
    CqDevInfo opened_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> paused_ = false;
    std::atomic<bool> moreComing_ = false;
    std::atomic<audio::StreamClock::rep> bufferTime_ = 0;
    std::atomic<audio::StreamClock::rep> liveSince_ = 0; ///< 0: not live.
    /// Written and read only by callbacks, and a stream's thread has ended before the next stream's begins.
    os::SoundClock bufferClock_;
    bool bufferClockInLockstep_ = false;
    const std::shared_ptr<CallbackGate> gate_ = std::make_shared<CallbackGate>();
    std::atomic<bool> disconnected_ = false;
    std::unique_ptr<audio::Stream> stream_; ///< The worker's.
};

using CqAudioDevList = std::vector<std::shared_ptr<CqAudioDev>>;

} // namespace mivo
