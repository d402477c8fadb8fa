#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/messages/message.h"
#include "platform/os/semaphore.h"
#include "recording/capture/fifo_rsmpl.h"
#include "recording/devices/audio_dev.h"

namespace mivo {

/// Plays a file of any format on the default output. Its operations are for one thread at a time.
class CPreviewPlayer {
public:
    /// Tells the owner that the file has been played to its end. It is posted, not sent, because the
    /// owner's thread may be inside Stop(), waiting for the audio thread.
    static constexpr MessageId kPlayedToEnd = WM_USER + 7;

    explicit CPreviewPlayer(WindowHandle owner = WindowHandle::None) : owner_(owner) {}
    ~CPreviewPlayer();

    /// False when the file has no sound that can be decoded, or when there is no output.
    bool Open(const std::wstring& path);
    /// Plays the opened file, once.
    bool Start();
    /// Also closes the file.
    void Stop();

private:
    void Decode();
    void Enqueue(const AVFrame& frame);
    bool IsFifoFull();
    int OnOutput(void* buffer, unsigned long frames, CqSmplFmt format, int channels, int rate, std::intptr_t);

    const WindowHandle owner_;
    /// These three are the decode thread's while it runs.
    InputFormatPtr file_;
    CodecContextPtr decoder_;
    int streamIndex_ = -1;

    std::mutex mutex_; ///< Guards the next five.
    CqFFFifoRsmpl fifo_;
    int outputRate_ = 0;
    int outputChannels_ = 0;
    bool decoded_ = false;
    int buffersAfterEnd_ = 0;

    std::atomic<bool> stopping_ = false;
    os::Semaphore wakeDecoder_;
    std::thread decodeThread_;
    CqAudioDev device_;
};

} // namespace mivo
