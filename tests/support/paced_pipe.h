#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/os/file_descriptor.h"
#include "support/sound.h"

namespace mivo::test {

/// The far end of a pipe device of the sound server, a fifo that a pipe sink writes or a pipe source reads, kept on a
/// thread of this process at a pace of its own: `drift` faster than the monotonic clock. So the device keeps the clock
/// of its reader or writer, as a card keeps its crystal's. It moves a millisecond of sound at a time, each at its own
/// time since the start, so that load delays a piece now and then but never the pace.
class PacedPipe {
public:
    enum class End {
        /// Takes what a pipe sink has rendered and throws it away.
        Reader,
        /// Gives a pipe source what Play() last gave, over and over, else silence. While no stream captures from the
        /// source, the server stops reading the fifo, and the pieces that don't fit are dropped, as a card's are.
        Writer,
    };

    /// The server must have made `fifo` already; `format` gives the device's rate and channels.
    PacedPipe(const std::filesystem::path& fifo, End end, const Sound& format, double drift);
    PacedPipe(const PacedPipe&) = delete;
    PacedPipe& operator=(const PacedPipe&) = delete;
    /// Stops the thread; the server then finds the fifo full, or empty.
    ~PacedPipe();

    /// A writer's sound, in the device's format, over and over from its next piece on; an empty one plays silence. Its
    /// frames keep their place against the pace, frame k of it always k frames after a whole number of its lengths
    /// from the start: a tone's phase tells when it was written.
    void Play(const Sound& sound);

private:
    void Run(const std::stop_token& stop);
    /// Each returns how many bytes it moved, 0 when none could, -1 when the server has gone. A reader waits a moment
    /// for sound that is not there yet; a writer gives the piece of its sound that begins `at` bytes from the start.
    long Read(char* piece, long bytes);
    long Write(char* piece, long bytes, long at);

    End end_;
    Sound format_;
    double drift_;
    os::FileDescriptor fifo_;
    std::mutex mutex_;
    std::shared_ptr<const std::string> sound_; ///< Under `mutex_`: a writer's bytes.
    std::jthread thread_;                      ///< Last, so that it starts when all else is there and stops first.
};

} // namespace mivo::test
