#pragma once

#include <cstddef>
#include <memory>

#include "platform/audio/stream.h"

namespace mivo::audio {

/// Owns a PortAudio stream that reaches the sound server through ALSA's Pulse plug-in.
///
/// It uses PortAudio's read and write calls, never for more than is ready. PortAudio's own callback thread can be
/// ended only by waiting for sound that may never come or by cancelling it, possibly inside the plug-in's lock.
class PortAudioStream {
public:
    /// `period` is how much sound crosses to or from the server at a time, `depth` how much the stream holds.
    PortAudioStream(const Endpoint& endpoint, const StreamFormat& format, std::chrono::milliseconds period,
                    std::chrono::milliseconds depth);

    /// Whether it opened.
    explicit operator bool() const { return stream_ != nullptr; }

    /// The plug-in makes the server's stream anew, on the same connection, so the sound begins here.
    bool Start();

    /// Frames that can be read, or written, without waiting; negative when the stream has failed.
    long Available() const;
    bool Read(std::byte* samples, long frames);
    bool Write(const std::byte* samples, long frames);

private:
    /// Waits for the server.
    struct Closer {
        void operator()(void* stream) const noexcept;
    };

    bool playback_;
    std::unique_ptr<void, Closer> stream_;
};

} // namespace mivo::audio
