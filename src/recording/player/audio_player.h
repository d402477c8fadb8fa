#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tasks/state_util.h"
#include "platform/os/semaphore.h"
#include "recording/devices/audio_dev.h"

namespace mivo {

class CqFFFifoRsmpl;

/// A block of interleaved samples.
struct CqAudioData {
    CqAudioData(CqSmplFmt sampleFormat, int channelCount, int rate, std::int64_t frameCount)
        : format(sampleFormat), channels(channelCount), sampleRate(rate) {
        Resize(frameCount);
    }

    int BytesPerFrame() const { return channels * BytesPerSample(format); }
    void Resize(std::int64_t frameCount) {
        frames = frameCount;
        bytes.resize(frames * BytesPerFrame());
    }

    std::vector<std::uint8_t> bytes;
    CqSmplFmt format;
    int channels;
    int sampleRate;
    std::int64_t frames = 0;
    std::int64_t reserved = 0;
};

/// Plays a file of raw samples. A reader thread stays a few blocks ahead of the device. Positions are sample frames
/// of the file. Its operations are for one thread at a time.
class CqAudioPlayer : public CStateUtil {
public:
    static constexpr int kPlaying = 1;
    static constexpr int kPaused = 2;
    static constexpr int kNothingLeftToRead = 4;

    /// Called on the audio thread after every buffer and at the end, so it must not call Play, Pause or Stop.
    using Notify = std::function<void(std::int64_t position, int state, int reserved)>;

    CqAudioPlayer();
    ~CqAudioPlayer() override;

    /// An `end` that is not after `start` means the end of the file, and an empty name the default output.
    /// Returns 0 or a PortAudio error, after which the caller stops the player. The other operations return 0.
    /// Neither this nor Stop() waits for a sound server that has stalled: then it returns 0, and plays once it can.
    int Play(const std::wstring& path, CqSmplFmt format, int rate, int channels, std::int64_t start, std::int64_t end,
             const std::wstring& deviceName, const std::wstring& deviceId);
    int Stop();
    int Pause(bool pause);
    /// Relative to the position, and within the range.
    int Seek(int seconds);
    int SetPosition(std::int64_t frame);
    int SetRange(std::int64_t start, std::int64_t end);
    /// 100 leaves the sound unchanged. Only 16-bit files can be changed.
    int SetVolume(int percent);
    void SetNotify(Notify notify);

    std::int64_t GetPosition() const { return position_; }
    /// Of the opened device; empty until it has opened, which a busy server can let come after `Play` returns.
    std::wstring GetDeviceName() const;
    std::wstring GetDeviceId() const;

private:
    class Reader;

    void ReadAhead(Reader& reader);
    int OnBuffer(void* buffer, unsigned long frames, CqSmplFmt format, int channels, int sampleRate, std::intptr_t);
    std::optional<CqAudioData> TakeBlock();
    /// Needs `mutex_`.
    void MoveTo(std::int64_t frame);
    void Report();

    int sampleRate_ = 0;
    std::atomic<std::int64_t> start_ = 0;
    std::atomic<std::int64_t> end_ = 0;
    std::atomic<std::int64_t> position_ = 0; ///< What the device has been given. Changed under `mutex_`.
    std::atomic<int> volume_ = 100;
    std::atomic<bool> stopping_ = false;

    std::mutex mutex_;               ///< Guards the next three.
    std::deque<CqAudioData> blocks_; ///< They follow on from the position.
    std::int64_t readPosition_ = 0;  ///< Where the last of them ends.
    Notify notify_;

    std::unique_ptr<CqFFFifoRsmpl> converter_; ///< The audio thread's.
    os::Semaphore wakeReader_;
    std::thread reader_;
    std::unique_ptr<CqAudioDev> device_ = std::make_unique<CqAudioDev>();
};

} // namespace mivo
