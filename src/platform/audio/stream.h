#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/endpoints.h"

namespace mivo::audio {

/// Interleaved, in the machine's byte order.
enum class SampleType { UInt8, Int16, Int32 };

struct StreamFormat {
    SampleType type = SampleType::Int16;
    int channels = 0;
    int sampleRate = 0;
    int framesPerBuffer = 0;
};

/// The values are PortAudio's.
enum class BufferResult {
    Continue = 0,
    Complete = 1, ///< This buffer was the last; a playback stream still plays it.
    Abort = 2,    ///< Like Complete: sound that was handed over is never cut short by the stream itself.
};

/// PortAudio's error for an operation on a stream that did not open (paBadStreamPtr).
inline constexpr int kErrorNoStream = -9988;

using StreamClock = std::chrono::steady_clock;

/// They are called on the stream's thread, which its destructor waits for; only the first `onLive` comes from Start().
struct StreamHandlers {
    /// One buffer of `framesPerBuffer` frames: captured sound, or silence to overwrite with the sound to play.
    /// `time` is about when its first frame was captured or is handed over. With `more`, another captured buffer
    /// follows at once.
    std::function<BufferResult(void* samples, StreamClock::time_point time, bool more)> onBuffer;
    /// Capture only; optional. From the given moment on every frame will arrive, however late; a moment given before
    /// any sound came is given again as the first sound shows it. Without a value: the sound has stopped (pause,
    /// suspended device, loss) and the time that passes now is not being captured.
    std::function<void(std::optional<StreamClock::time_point>)> onLive;
    /// Optional. The stream has ended for good because its endpoint or the server went away.
    std::function<void()> onLost;
};

/// A running PortAudio stream on one endpoint: playback for an output, else capture.
///
/// A capture stream never delivers sound of another endpoint, although the server moves streams without asking.
/// Buffers arrive in batches, about twenty a second, since wake-ups cost more than the sound itself.
class Stream {
public:
    /// Null when the endpoint is gone or refuses the format.
    static std::unique_ptr<Stream> Start(const Endpoint& endpoint, const StreamFormat& format, StreamHandlers handlers,
                                         bool paused = false);

    /// Returns promptly whatever state the server is in. Not to be called from a handler.
    virtual ~Stream() = default;

    /// No buffer is handled while paused: captured sound is dropped, and playback is silent.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsLost() const = 0;
};

/// While one lives, capture streams that open wait to start until none does, and then start at once, each on its own
/// thread, with the sound captured from that moment on, however late its thread gets the processor. The server hands a
/// source's sound over in blocks, to the streams that are there at that moment, so two sources opened one after the
/// other might otherwise begin a block apart.
class StartTogether {
public:
    StartTogether();
    StartTogether(const StartTogether&) = delete;
    StartTogether& operator=(const StartTogether&) = delete;
    ~StartTogether();
};

} // namespace mivo::audio
