#include "platform/audio/stream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/port_audio_stream.h"
#include "platform/audio/server_connection.h"
#include "platform/os/debug_output.h"
#include "platform/os/semaphore.h"
#include "platform/os/thread_name.h"

namespace mivo::audio {
namespace {

using namespace std::chrono_literals;
using Index = ServerConnection::Index;

/// How often a stream's thread moves sound.
constexpr auto kPeriod = 50ms;
/// How much sound crosses from the server to a capture stream at a time. PipeWire runs the whole graph at the shortest
/// piece that any client asks for, and drops a piece of each source's sound whenever that changes; no client of its
/// Pulse server is given pieces shorter than 256 frames at 48 kHz, so at this size a level meter changes nothing.
constexpr auto kCapturePiece = 5ms;
/// How much sound a playback stream holds ahead, and a capture stream can keep between two reads.
constexpr auto kDepth = 4 * kPeriod;
/// How long a running stream waits for an answer of the server before it looks whether it should stop.
constexpr auto kBriefPatience = 500ms;
/// How long a closing stream waits to learn whether the server could take part in the close.
constexpr auto kClosePatience = 100ms;
/// How often a capture stream confirms its source when the server has no news.
constexpr auto kCheckInterval = 1s;
/// For so long after it starts, a capture stream looks for sound every 1 to 3 ms: the first sound of two sources is
/// lined up by when it arrived, and the server sends it to both at the same moment.
constexpr auto kWatchedStart = 1200ms;
constexpr auto kWatchedShortest = 1000us;
constexpr auto kWatchedStep = 100us;
constexpr int kWatchedSteps = 20;
/// A capture stream runs from its open on, and its sound counts from a moment later. PipeWire changes the pace of its
/// graph a moment after a stream with short pieces joins it, and a remap source then repeats or skips part of a piece:
/// the sound of so long after the first is left out, which the wait for a source that sends nothing ends.
constexpr auto kSettling = 20ms;
constexpr auto kLongestSettling = 100ms;
/// Sound that waits from read to read keeps the moment at which a read first showed it, carried on by its length at
/// the nominal rate. A device's own clock keeps a rate of its own, so a moment is carried for so long at most.
constexpr auto kLongestCarry = 1s;
/// A loss is not reported earlier in a stream's life, so that reopening in vain can't become a busy loop.
constexpr auto kEarliestLossReport = 500ms;

/// Where capture streams wait while a StartTogether lives.
class StartingGate {
public:
    static StartingGate& Instance() {
        static StartingGate& gate = *new StartingGate; // Streams may still end at the process's exit.
        return gate;
    }

    void Hold() {
        const std::lock_guard lock(mutex_);
        ++holders_;
    }

    void Let() {
        const std::lock_guard lock(mutex_);
        if (--holders_ == 0) {
            opened_ = StreamClock::now();
            changed_.notify_all();
        }
    }

    /// For a waiter whose `stopping` has changed.
    void Wake() {
        const std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

    /// When it last opened, if it has since it was held; none when `stopping` came first. A waiter that gets the
    /// processor late learns the same moment as one that was waiting.
    std::optional<StreamClock::time_point> WaitUntilOpen(const std::atomic<bool>& stopping) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holders_ == 0 || stopping; });
        return stopping ? std::nullopt : std::optional(opened_);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holders_ = 0;
    StreamClock::time_point opened_{};
};

/// What the two directions share. Its thread calls Begin(), then Step() once a period.
class Transfer {
public:
    enum class Outcome { Running, Finished, Lost };

    Transfer(const Endpoint& endpoint, const StreamFormat& format, StreamHandlers handlers)
        : endpoint_(endpoint), format_(format), handlers_(std::move(handlers)) {}

    /// Closing waits for the server, so one that hangs must not hold up the caller.
    virtual ~Transfer() {
        if (device_ && !server_.Answers(kClosePatience) && server_.IsConnected()) {
            std::thread([device = std::move(device_)] { os::NameThisThread("stream closer"); }).detach();
        }
    }

    /// Before the stream's thread runs.
    virtual bool Open() = 0;
    /// On the stream's thread. Finished: `stopping` came first.
    virtual Outcome Begin(const std::atomic<bool>& /*stopping*/) { return Outcome::Running; }
    virtual Outcome Step(bool paused) = 0;
    /// How long to wait before the next step.
    virtual std::chrono::microseconds Period() { return kPeriod; }
    virtual void OnEnd() {}
    /// How much sound crosses to or from the server at a time.
    virtual std::chrono::milliseconds Piece() const { return kPeriod; }

    void ReportLoss() const {
        if (handlers_.onLost) {
            handlers_.onLost();
        }
    }

protected:
    bool OpenDevice() {
        device_.emplace(endpoint_, format_, Piece(), kDepth);
        return static_cast<bool>(*device_);
    }

    bool OpenAndStartDevice() { return OpenDevice() && device_->Start(); }

    std::size_t BytesOf(long frames) const {
        const int sampleSize = format_.type == SampleType::UInt8 ? 1 : format_.type == SampleType::Int16 ? 2 : 4;
        return static_cast<std::size_t>(frames * format_.channels * sampleSize);
    }

    StreamClock::duration DurationOf(std::size_t bytes) const {
        return std::chrono::microseconds(bytes * 1'000'000 / BytesOf(format_.sampleRate));
    }

    const Endpoint endpoint_;
    const StreamFormat format_;
    const StreamHandlers handlers_;
    ServerConnection server_;
    std::optional<PortAudioStream> device_;
};

/// The server moves a capture stream to another source when its own disappears or stops being the default. So after
/// its news of streams or sources, sound is held back until the server has confirmed where the stream is.
class Capture final : public Transfer {
public:
    using Transfer::Transfer;

    bool Open() override {
        // The plug-in doesn't tell which of the server's streams is ours: it is the one that wasn't there before, and
        // the stream that starting makes in its place has the same client.
        static std::mutex oneAtATime;
        const std::lock_guard lock(oneAtATime);
        source_ = server_.QuerySource(endpoint_.streamName).value_or(ServerConnection::SourceState{}).index;
        const auto before = server_.ListOwnCaptures();
        if (source_ == ServerConnection::kNoIndex || !before || !server_.SubscribeToCaptures() || !OpenDevice()) {
            return false;
        }
        for (const auto& capture : server_.ListOwnCaptures().value_or(std::vector<ServerConnection::OwnCapture>{})) {
            if (std::ranges::find(*before, capture.index, &ServerConnection::OwnCapture::index) == before->end()) {
                client_ = capture.client;
            }
        }
        // Started at once, so that the graph has settled on its pace before the take's sound begins.
        if (client_ == ServerConnection::kNoIndex || !device_->Start() || !Settle()) {
            return false;
        }
        for (const auto& capture : server_.ListOwnCaptures().value_or(std::vector<ServerConnection::OwnCapture>{})) {
            if (capture.client == client_) {
                capture_ = capture.index;
            }
        }
        if (capture_ == ServerConnection::kNoIndex) {
            return false;
        }
        server_.WatchOnlyCapture(capture_);
        // Live from now on, so that the stream's sound is waited for, however late, and not made up with silence. The
        // first sound tells when it really began, which is later where the stream waits for others to open.
        opened_ = StreamClock::now();
        SetLive(opened_, /*guess=*/true);
        return true;
    }

    /// The take's sound begins when its streams start together, or at the open of one that is alone, whenever its
    /// thread gets the processor: what it captured before is older than the take, and what it captured since is the
    /// take's. On a busy machine one of two streams that start together may wake tens of milliseconds after the other.
    Outcome Begin(const std::atomic<bool>& stopping) override {
        const std::optional<StreamClock::time_point> together = StartingGate::Instance().WaitUntilOpen(stopping);
        if (!together) {
            return Outcome::Finished;
        }
        started_ = StreamClock::now();
        const StreamClock::time_point from = std::max(*together, opened_);
        if (!ReadWhatIsReady()) {
            return Outcome::Lost;
        }
        DropCapturedBefore(from);
        if (os::IsDebugOutputEnabled()) {
            TraceBegin(from);
        }
        return Outcome::Running;
    }

    Outcome Step(bool paused) override {
        const std::size_t heldBefore = held_.size();
        // Our own connection is asked first, since PortAudio complains on the terminal about a server that has died.
        // It is asked again after reading: the server tells of a move before it sends any sound of the new source.
        if (!server_.IsStillConnected() || !ReadWhatIsReady() || !server_.IsStillConnected()) {
            return Outcome::Lost;
        }
        if (!Confirm()) {
            return Outcome::Lost;
        }
        emptySteps_ = held_.size() == heldBefore ? emptySteps_ + 1 : 0;
        if (emptySteps_ == 1 || doubted_) {
            return Outcome::Running; // Our period and the server's are not in step, or the sound waits for an answer.
        }
        if (!paused) {
            return Deliver();
        }
        held_.clear();
        heldBegin_.reset();
        SetLive(std::nullopt);
        return Outcome::Running;
    }

    void OnEnd() override { SetLive(std::nullopt); }

    std::chrono::milliseconds Piece() const override { return kCapturePiece; }

    /// Varies between 39 and 60 ms, half a millisecond short of the period on average, so that the reads move through
    /// every phase against the server's deliveries within seconds: the earliest arrivals, by which the device's clock
    /// is told, then come as early as the server allows. While the start is watched it varies by tenths of a
    /// millisecond, for the same reason: at a fixed period a stream might read every block up to a period late.
    std::chrono::microseconds Period() override {
        if (StreamClock::now() - started_ < kWatchedStart) {
            watchedStep_ = (watchedStep_ + 7) % kWatchedSteps;
            return kWatchedShortest + watchedStep_ * kWatchedStep;
        }
        constexpr int kSpread = 22;
        step_ = (step_ + 13) % kSpread;
        return kPeriod - std::chrono::milliseconds(kSpread / 2) + std::chrono::milliseconds(step_);
    }

private:
    /// Asks where the stream is whenever the server has news of streams or sources, and once a second besides, without
    /// waiting. After news the sound is held back until an answer that was asked for after it. False: it has moved.
    bool Confirm() {
        if (server_.TakeNews()) {
            doubted_ = true;
            newsSinceAsking_ = true;
        }
        sourceNews_ = server_.TakeSourceNews() || sourceNews_;
        if (const std::optional<Index> source = server_.TakeSourceOf()) {
            if (*source != source_) {
                return false;
            }
            doubted_ = doubted_ && newsSinceAsking_;
        }
        const StreamClock::time_point now = StreamClock::now();
        if (!server_.IsAsking() && (newsSinceAsking_ || now >= nextCheck_)) {
            server_.AskSourceOf(capture_);
            newsSinceAsking_ = false;
            nextCheck_ = now + kCheckInterval;
        }
        return true;
    }

    /// Reads what is ready, and drops it: how many frames, or nothing when the stream has failed.
    std::optional<long> Discard() {
        std::vector<std::byte> dropped;
        long total = 0;
        for (long frames = 0; (frames = device_->Available()) != 0; total += frames) {
            dropped.resize(BytesOf(frames));
            if (frames < 0 || !device_->Read(dropped.data(), frames)) {
                return std::nullopt;
            }
        }
        return total;
    }

    /// Of the sound held, what the capture times put before the moment.
    void DropCapturedBefore(StreamClock::time_point moment) {
        if (!heldBegin_ || *heldBegin_ >= moment) {
            return;
        }
        const auto frames = static_cast<long>(
            std::ceil(std::chrono::duration<double>(moment - *heldBegin_).count() * format_.sampleRate));
        const std::size_t dropped = std::min(held_.size(), BytesOf(frames));
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(dropped));
        heldBegin_ = held_.empty() ? std::nullopt : std::optional(*heldBegin_ + DurationOf(dropped));
        droppedAtBegin_ = dropped;
    }

    void TraceBegin(StreamClock::time_point from) const {
        const auto ms = [](StreamClock::duration duration) {
            return std::chrono::duration<double, std::milli>(duration).count();
        };
        char line[160];
        std::snprintf(line, sizeof line,
                      "capture %s begins %.1f ms after its take, keeping %.1f ms, dropping %.1f ms\n",
                      endpoint_.streamName.c_str(), ms(started_ - from), ms(DurationOf(held_.size())),
                      ms(DurationOf(droppedAtBegin_)));
        os::DebugOutput(line);
    }

    /// On the device service's worker, before the stream's thread runs.
    bool Settle() {
        const StreamClock::time_point begin = StreamClock::now();
        std::optional<StreamClock::time_point> first;
        for (;;) {
            const StreamClock::time_point now = StreamClock::now();
            if (first ? now - *first >= kSettling : now - begin >= kLongestSettling) {
                return true;
            }
            const std::optional<long> dropped = Discard();
            if (!dropped) {
                return false;
            }
            if (*dropped > 0 && !first) {
                first = now;
            }
            std::this_thread::sleep_for(kWatchedShortest);
        }
    }

    bool ReadWhatIsReady() {
        // The plug-in shows no more than its buffer's size at a time, however much the server has kept for us.
        long frames = 0;
        while ((frames = device_->Available()) > 0) {
            const std::size_t offset = held_.size();
            held_.resize(offset + BytesOf(frames));
            if (!device_->Read(held_.data() + offset, frames)) {
                return false;
            }
        }
        if (!held_.empty()) {
            const StreamClock::time_point now = StreamClock::now();
            const StreamClock::time_point begin = now - DurationOf(held_.size());
            if (!heldBegin_ || begin <= *heldBegin_ || now - heldSeen_ > kLongestCarry) {
                heldBegin_ = begin;
                heldSeen_ = now;
            }
        }
        return frames == 0;
    }

    Outcome Deliver() {
        const std::size_t bufferSize = BytesOf(format_.framesPerBuffer);
        const StreamClock::time_point begin = heldBegin_.value_or(StreamClock::now());
        // A guess is corrected by the first buffer that goes: until then a later read may still find that the sound
        // held began earlier.
        if ((emptySteps_ == 0 && !live_) || (liveGuessed_ && held_.size() >= bufferSize)) {
            SetLive(begin);
        }
        std::size_t done = 0;
        for (; held_.size() - done >= bufferSize; done += bufferSize) {
            const bool more = held_.size() - done >= 2 * bufferSize;
            if (handlers_.onBuffer(held_.data() + done, begin + DurationOf(done), more) != BufferResult::Continue) {
                return Outcome::Finished;
            }
        }
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(done));
        heldBegin_ = held_.empty() ? std::nullopt : std::optional(begin + DurationOf(done));
        // A source that is suspended sends news of it, and then nothing. A question that a busy server leaves
        // unanswered is asked again at the next step.
        if (emptySteps_ > 0 && live_ && std::exchange(sourceNews_, false)) {
            const auto state = server_.QuerySource(endpoint_.streamName, kBriefPatience);
            sourceNews_ = !state;
            if (state && state->suspended) {
                SetLive(std::nullopt);
            }
        }
        return Outcome::Running;
    }

    /// A guess is told again once the first sound shows the true moment.
    void SetLive(std::optional<StreamClock::time_point> since, bool guess = false) {
        const bool corrected = std::exchange(liveGuessed_, guess) && since;
        if ((std::exchange(live_, since.has_value()) != since.has_value() || corrected) && handlers_.onLive) {
            handlers_.onLive(since);
        }
    }

    Index source_ = ServerConnection::kNoIndex;
    Index client_ = ServerConnection::kNoIndex;
    Index capture_ = ServerConnection::kNoIndex;
    std::vector<std::byte> held_; ///< Read, but not yet delivered.
    int emptySteps_ = 0;
    bool live_ = false;
    bool liveGuessed_ = false;     ///< Live since a moment that no sound has confirmed yet.
    bool doubted_ = false;         ///< The stream may have moved.
    bool newsSinceAsking_ = false; ///< The question under way, if any, was asked before the latest news.
    bool sourceNews_ = false;      ///< Since the source was last asked whether it is suspended.
    StreamClock::time_point nextCheck_{};
    int step_ = 0;
    int watchedStep_ = 0;
    std::optional<StreamClock::time_point> heldBegin_; ///< The latest that the first of `held_` can have been captured.
    StreamClock::time_point heldSeen_{};               ///< When the read was that gave `heldBegin_`.
    StreamClock::time_point opened_{};
    StreamClock::time_point started_{};
    std::size_t droppedAtBegin_ = 0; ///< Bytes.
};

class Playback final : public Transfer {
public:
    using Transfer::Transfer;

    bool Open() override { return server_.HasSink(endpoint_.streamName) && OpenAndStartDevice(); }

    Outcome Step(bool paused) override {
        if (!server_.Answers(kBriefPatience)) {
            return server_.IsConnected() ? Outcome::Running : Outcome::Lost;
        }
        long room = device_->Available();
        while (room > 0) {
            if (written_ == buffer_.size()) {
                Refill(paused);
            }
            const long frames = std::min(room, static_cast<long>((buffer_.size() - written_) / BytesOf(1)));
            if (!device_->Write(buffer_.data() + written_, frames)) {
                return Outcome::Lost;
            }
            written_ += BytesOf(frames);
            room -= frames;
        }
        return room < 0 ? Outcome::Lost : Outcome::Running;
    }

private:
    /// After the last buffer silence follows: stopping the device would throw away what it still holds.
    void Refill(bool paused) {
        const auto silence = static_cast<std::byte>(format_.type == SampleType::UInt8 ? 0x80 : 0);
        buffer_.assign(BytesOf(format_.framesPerBuffer), silence);
        written_ = 0;
        if (!paused && !complete_) {
            complete_ = handlers_.onBuffer(buffer_.data(), StreamClock::now(), false) != BufferResult::Continue;
        }
    }

    std::vector<std::byte> buffer_;
    std::size_t written_ = 0; ///< Bytes of the buffer that the device has taken.
    bool complete_ = false;
};

class ThreadedStream final : public Stream {
public:
    ThreadedStream(std::unique_ptr<Transfer> transfer, bool paused)
        : transfer_(std::move(transfer)), paused_(paused), thread_(&ThreadedStream::Run, this) {}

    ~ThreadedStream() override {
        stopping_ = true;
        StartingGate::Instance().Wake();
        stop_.Release();
        thread_.join();
    }

    void SetPaused(bool paused) override { paused_ = paused; }
    bool IsLost() const override { return lost_; }

private:
    void Run() {
        os::NameThisThread("sound stream");
        const StreamClock::time_point begin = StreamClock::now();
        Transfer::Outcome outcome = transfer_->Begin(stopping_);
        while (outcome == Transfer::Outcome::Running) {
            outcome = transfer_->Step(paused_);
            if (outcome == Transfer::Outcome::Running && StopComesWithin(transfer_->Period())) {
                break;
            }
        }
        transfer_->OnEnd();
        if (outcome != Transfer::Outcome::Lost) {
            return;
        }
        lost_ = true;
        const auto early =
            std::chrono::ceil<std::chrono::milliseconds>(begin + kEarliestLossReport - StreamClock::now());
        if (!stop_.WaitFor(std::max(early, 0ms))) {
            transfer_->ReportLoss();
        }
    }

    /// The semaphore waits in whole milliseconds, so the rest is slept; a stop meanwhile is seen at the next wait.
    bool StopComesWithin(std::chrono::microseconds period) {
        const auto whole = std::chrono::floor<std::chrono::milliseconds>(period);
        if (stop_.WaitFor(whole)) {
            return true;
        }
        std::this_thread::sleep_for(period - whole);
        return false;
    }

    std::unique_ptr<Transfer> transfer_;
    std::atomic<bool> paused_;
    std::atomic<bool> lost_ = false;
    std::atomic<bool> stopping_ = false;
    os::Semaphore stop_;
    std::thread thread_;
};

} // namespace

StartTogether::StartTogether() {
    StartingGate::Instance().Hold();
}

StartTogether::~StartTogether() {
    StartingGate::Instance().Let();
}

std::unique_ptr<Stream> Stream::Start(const Endpoint& endpoint, const StreamFormat& format, StreamHandlers handlers,
                                      bool paused) {
    // The server would make up the missing channels.
    if (format.channels > endpoint.channels || format.framesPerBuffer < 1) {
        return nullptr;
    }
    std::unique_ptr<Transfer> transfer;
    if (endpoint.kind == EndpointKind::Output) {
        transfer = std::make_unique<Playback>(endpoint, format, std::move(handlers));
    } else {
        transfer = std::make_unique<Capture>(endpoint, format, std::move(handlers));
    }
    return transfer->Open() ? std::make_unique<ThreadedStream>(std::move(transfer), paused) : nullptr;
}

} // namespace mivo::audio
