#include "support/paced_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace mivo::test {
namespace {

constexpr int kPiecesPerSecond = 1000;
/// How long a reader waits for a pipe sink that has nothing ready, before it looks whether it should stop.
constexpr int kWaitMs = 10;

} // namespace

PacedPipe::PacedPipe(const std::filesystem::path& fifo, End end, const Sound& format, double drift)
    : end_(end),
      format_{format.rate, format.channels},
      drift_(drift),
      fifo_(open(fifo.c_str(), (end == End::Reader ? O_RDONLY : O_WRONLY) | O_NONBLOCK | O_CLOEXEC)) {
    if (!fifo_) {
        throw std::runtime_error("The pipe device's fifo " + fifo.string() + " does not open: " + std::strerror(errno));
    }
    thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

PacedPipe::~PacedPipe() {
    thread_.request_stop();
    thread_.join();
}

void PacedPipe::Play(const Sound& sound) {
    if (sound.Frames() > 0 && (sound.rate != format_.rate || sound.channels != format_.channels)) {
        throw std::invalid_argument("A paced pipe plays sound of its device's own format");
    }
    auto bytes = std::make_shared<const std::string>(sound.Bytes());
    const std::lock_guard lock(mutex_);
    sound_ = std::move(bytes);
}

void PacedPipe::Run(const std::stop_token& stop) {
    // A write to a fifo that the server has closed fails rather than ending the test.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const long frameBytes = static_cast<long>(format_.channels * sizeof(std::int16_t));
    const long pieceBytes = format_.rate / kPiecesPerSecond * frameBytes;
    std::vector<char> piece(pieceBytes);
    const double bytesPerSecond = static_cast<double>(format_.rate * frameBytes) * (1 + drift_);
    const auto start = std::chrono::steady_clock::now();
    for (long moved = 0; !stop.stop_requested();) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(moved / bytesPerSecond)));
        // A reader's pace goes by what it has taken, a writer's by the clock, whether its pieces fit or not.
        const long done = end_ == End::Reader ? Read(piece.data(), pieceBytes - moved % pieceBytes)
                                              : Write(piece.data(), pieceBytes, moved);
        if (done < 0) {
            return;
        }
        moved += end_ == End::Reader ? done : pieceBytes;
    }
}

long PacedPipe::Read(char* piece, long bytes) {
    const ssize_t done = read(fifo_.Get(), piece, bytes);
    if (done >= 0) {
        return done > 0 ? done : -1; // Without a writer, the server has gone.
    }
    if (errno != EAGAIN && errno != EINTR) {
        return -1;
    }
    pollfd ready{fifo_.Get(), POLLIN, 0};
    poll(&ready, 1, kWaitMs);
    return 0;
}

long PacedPipe::Write(char* piece, long bytes, long at) {
    std::shared_ptr<const std::string> sound;
    {
        const std::lock_guard lock(mutex_);
        sound = sound_;
    }
    if (!sound || sound->empty()) {
        std::memset(piece, 0, bytes);
    } else {
        // The sound is a whole number of frames, and so are the pieces.
        const auto length = static_cast<long>(sound->size());
        for (long copied = 0; copied < bytes;) {
            const long from = (at + copied) % length;
            const long part = std::min(bytes - copied, length - from);
            std::memcpy(piece + copied, sound->data() + from, part);
            copied += part;
        }
    }
    // A piece no longer than PIPE_BUF goes whole or not at all.
    const ssize_t done = write(fifo_.Get(), piece, bytes);
    if (done >= 0) {
        return done;
    }
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

} // namespace mivo::test
