// Usage: paced_device GROUP RATE DRIFT [ROOM CHANNELS SOUND]
//
// The clock of a sound device of PipeWire's graph, which is its own, as a card's is: a node of no media class that
// drives the graph of the nodes of GROUP (node.group), one cycle each time that the graph's quantum has passed at
// RATE * (1 + DRIFT) frames per second of the monotonic clock. The devices themselves are the server's own nodes, such
// as a null sink that joins the group: no client opens or closes a stream on this node, which PipeWire 0.3 doesn't
// hand over cleanly on a graph that a client drives. It runs until SIGTERM or SIGINT, or until the server goes away.
//
// With a ROOM, the node of that name in the group hears what the file SOUND holds, in CHANNELS, over and over in step
// with the clock; SIGHUP makes it read the file again.

#include <pipewire/pipewire.h>
#include <pthread.h>
#include <sched.h>
#include <spa/param/audio/format-utils.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "owners.h"
#include "room_player.h"

namespace {

struct Options {
    std::string group;
    uint32_t rate = 0;
    double drift = 0;
    std::string room; ///< Empty without a player.
    uint32_t channels = 0;
    std::string sound;
};

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;
/// The graph's quantum until it names one.
constexpr uint64_t kFirstQuantum = 1024;
/// Above the server's own timers (the dummy driver has 20000) and the devices', so that it drives its group's graph.
constexpr const char* kDriverPriority = "30000";
/// The data thread's, as the server's own; where the machine doesn't allow real time, the device is paced all the same,
/// with cycles that come later.
constexpr int kRealTimePriority = 88;
/// The main thread's: in real time, but below the data thread's and the server's.
constexpr int kMainPriority = 20;
/// The stream tells that a cycle it triggered is done each time the graph runs its node with nothing queued: once as
/// the cycle begins, a tenth of a millisecond after the trigger, and once as it ends, when every node has run (measured
/// on PipeWire 0.3.65: 2 reports a cycle, the second half a millisecond after the trigger; without a buffer queued, 3).
/// Only the last is the end of the cycle. Taking the first for it triggered late cycles over cycles still running,
/// whose listeners then lost a quantum each.
constexpr int kReportsOfACycle = 2;
/// Now and then, as a client opens or closes a stream in the graph, a cycle ends without a word. So a cycle that is
/// due waits for the one before only until that one has lasted three quanta, and then is triggered all the same, as the
/// server's own timers trigger theirs. A cycle that is still running then loses a listener its quantum: after one
/// quantum's wait, a cycle that a busy machine held up did (measured). Waiting longer cost sound only while the cycles
/// that then caught up came back to back; now they are spaced (below). A server that stands still doesn't stop the
/// device's clock either.
constexpr uint64_t kCyclesWaited = 3;
/// The words of a cycle are not always two: three where the clock's buffer was not queued, as happens when cycles come
/// back to back, and one where a client opens or closes a stream. So a word counted for the end may come early, from
/// the middle of the cycle, or late, from the one before. A cycle that catches up, then triggered at once, ran over a
/// cycle still running, and a listener lost its sound (measured: 512 frames, after three late cycles that each waited
/// for the word). A card's catch-up never overruns a cycle: its sound waits in its buffer. Here a cycle that is due
/// already waits until the one before has run this long, or this part of a quantum if that is less, and then a while
/// more after its last word: the graph runs a cycle in under a millisecond (the last node ends 0.17 to 0.34 ms after
/// the trigger, measured with the profiler), and the device still catches up at more than twice its pace.
constexpr uint64_t kCatchUpNsec = 2'000'000;
constexpr uint64_t kCatchUpPartsOfAQuantum = 3; ///< Eighths.
constexpr uint64_t kAfterTheWordNsec = 500'000;
/// A cycle this late against the device's clock shows in the debug output.
constexpr uint64_t kLateNsec = 2'000'000;

void SetTimer(pw_loop* loop, spa_source* timer, uint64_t nsec) {
    timespec when{};
    when.tv_sec = static_cast<time_t>(nsec / kNanosecondsPerSecond);
    when.tv_nsec = static_cast<long>(nsec % kNanosecondsPerSecond);
    pw_loop_update_timer(loop, timer, &when, nullptr, true);
}

uint64_t MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

template <class Number>
Number Parse(std::string_view text, const char* what) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string("Not a number for the ") + what + ": " + std::string(text));
    }
    return value;
}

Options ParseOptions(int argc, char** argv) {
    constexpr int kArguments = 4;
    constexpr int kWithPlayer = 7;
    if (argc != kArguments && argc != kWithPlayer) {
        throw std::invalid_argument("Usage: paced_device GROUP RATE DRIFT [ROOM CHANNELS SOUND]");
    }
    Options options{.group = argv[1]};
    options.rate = Parse<uint32_t>(argv[2], "rate");
    options.drift = Parse<double>(argv[3], "drift");
    if (options.group.empty() || options.rate == 0 || options.drift <= -1) {
        throw std::invalid_argument("No device has that group, that rate or that drift");
    }
    if (argc == kWithPlayer) {
        options.room = argv[4];
        options.channels = Parse<uint32_t>(argv[5], "channels");
        options.sound = argv[6];
        if (options.room.empty() || options.channels < 1 || options.channels > 2) {
            throw std::invalid_argument("A room needs a name and one or two channels");
        }
    }
    return options;
}

class PacedClock {
public:
    explicit PacedClock(const Options& options);
    PacedClock(const PacedClock&) = delete;
    PacedClock& operator=(const PacedClock&) = delete;
    ~PacedClock();

    /// Until a signal ends it or the server goes away.
    void Run() { pw_main_loop_run(loop_.get()); }

private:
    void Connect();

    // On the data thread.
    static int StartTimer(spa_loop* loop, bool async, uint32_t seq, const void* data, size_t size, void* user);
    static int StopTimer(spa_loop* loop, bool async, uint32_t seq, const void* data, size_t size, void* user);
    static int SetPosition(spa_loop* loop, bool async, uint32_t seq, const void* data, size_t size, void* user);
    static void OnTimer(void* data, uint64_t expirations);
    static void OnTriggerDone(void* data);
    static int TriggerDone(spa_loop* loop, bool async, uint32_t seq, const void* data, size_t size, void* user);
    void Cycle();
    uint64_t DueNsec(uint64_t frames) const;
    static void OnProcess(void* data);

    // On the main thread.
    static void OnIoChanged(void* data, uint32_t id, void* area, uint32_t size);
    static void OnStateChanged(void* data, pw_stream_state old, pw_stream_state state, const char* error);
    static void OnCoreError(void* data, uint32_t id, int seq, int res, const char* message);
    static void OnSignal(void* data, int signal);
    static void OnReload(void* data, int signal);

    static const pw_stream_events kStreamEvents;
    static const pw_core_events kCoreEvents;

    Options options_;
    MainLoopPtr loop_;
    ContextPtr context_;
    CorePtr core_;
    spa_hook coreListener_{};
    StreamPtr stream_;
    spa_hook streamListener_{};
    pw_loop* dataLoop_ = nullptr;
    std::unique_ptr<RoomPlayer> player_;
    std::atomic<bool> streaming_ = false; ///< Whether the stream runs, which the main thread learns.
    bool debug_ = false;                  ///< Whether MIVO_DEBUG=1 asks for late cycles on standard error.

    // The data thread's once the timer runs.
    spa_source* timer_ = nullptr;
    bool realTime_ = false; ///< Whether the data thread has asked for real time.
    spa_io_position* position_ = nullptr;
    uint64_t lastDuration_ = kFirstQuantum; ///< Of the cycle triggered last.
    bool inFlight_ = false;                 ///< Whether the graph runs a cycle that the clock triggered,
    int reportsAwaited_ = 0;                ///< which has this many reports of the stream's to come,
    bool triggering_ = false;               ///< not counting those made while it is being triggered,
    uint64_t triggeredNsec_ = 0;            ///< triggered then.
    uint64_t endedNsec_ = 0;                ///< When the word came that the cycle before had ended.
    uint64_t frames_ = 0;                   ///< Of the clock, at the start of the next cycle;
    uint64_t anchorNsec_ = 0;               ///< when the clock was at
    uint64_t anchorFrames_ = 0;             ///< this, counted at
    uint32_t anchorRate_ = 0;               ///< this many frames a second of its own.
};

const pw_stream_events PacedClock::kStreamEvents{.version = PW_VERSION_STREAM_EVENTS,
                                                 .state_changed = OnStateChanged,
                                                 .io_changed = OnIoChanged,
                                                 .process = OnProcess,
                                                 .trigger_done = OnTriggerDone};
const pw_core_events PacedClock::kCoreEvents{.version = PW_VERSION_CORE_EVENTS, .error = OnCoreError};

PacedClock::PacedClock(const Options& options) : options_(options), loop_(pw_main_loop_new(nullptr)) {
    const char* debug = std::getenv("MIVO_DEBUG");
    debug_ = debug != nullptr && std::string_view(debug) == "1";
    if (!loop_) {
        throw std::runtime_error("No main loop");
    }
    pw_loop* loop = pw_main_loop_get_loop(loop_.get());
    pw_loop_add_signal(loop, SIGINT, OnSignal, this);
    pw_loop_add_signal(loop, SIGTERM, OnSignal, this);
    // Before the data thread starts, which then has it blocked too, rather than dying of it.
    pw_loop_add_signal(loop, SIGHUP, OnReload, this);
    context_.reset(pw_context_new(loop, nullptr, 0));
    if (!context_) {
        throw std::runtime_error("No PipeWire context");
    }
    core_.reset(pw_context_connect(context_.get(), nullptr, 0));
    if (!core_) {
        throw std::runtime_error("PipeWire does not answer");
    }
    pw_core_add_listener(core_.get(), &coreListener_, &kCoreEvents, this);
    dataLoop_ = pw_data_loop_get_loop(pw_context_get_data_loop(context_.get()));
    Connect();
    if (!options_.room.empty()) {
        player_ = std::make_unique<RoomPlayer>(core_.get(), dataLoop_, options_.room, options_.rate, options_.channels,
                                               options_.sound);
    }
    pw_loop_invoke(dataLoop_, StartTimer, 0, nullptr, 0, true, this);
}

PacedClock::~PacedClock() {
    if (dataLoop_ != nullptr) {
        pw_loop_invoke(dataLoop_, StopTimer, 0, nullptr, 0, true, this);
    }
}

/// A node of no media class, which no program lists as a device or links to: it is in the group's graph, scheduled
/// whether or not anything is linked to it, and drives it.
void PacedClock::Connect() {
    const std::string name = options_.group + ".clock";
    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_NODE_NAME, name.c_str(), PW_KEY_NODE_GROUP,
                          options_.group.c_str(), PW_KEY_NODE_DRIVER, "true", PW_KEY_PRIORITY_DRIVER, kDriverPriority,
                          PW_KEY_NODE_ALWAYS_PROCESS, "true", PW_KEY_NODE_PAUSE_ON_IDLE, "false", nullptr);
    stream_.reset(pw_stream_new(core_.get(), name.c_str(), properties)); // Takes the properties, even on failure.
    if (!stream_) {
        throw std::runtime_error("No stream for " + name);
    }
    pw_stream_add_listener(stream_.get(), &streamListener_, &kStreamEvents, this);
    uint8_t buffer[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof(buffer));
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = options_.rate;
    format.channels = 1;
    format.position[0] = SPA_AUDIO_CHANNEL_MONO;
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream_.get(), PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        throw std::runtime_error("The stream " + name + " did not connect");
    }
}

int PacedClock::StartTimer(spa_loop*, bool, uint32_t, const void*, size_t, void* user) {
    auto* clock = static_cast<PacedClock*>(user);
    clock->anchorNsec_ = MonotonicNow();
    clock->anchorRate_ = clock->options_.rate;
    clock->timer_ = pw_loop_add_timer(clock->dataLoop_, OnTimer, clock);
    SetTimer(clock->dataLoop_, clock->timer_, clock->anchorNsec_);
    return 0;
}

int PacedClock::StopTimer(spa_loop*, bool, uint32_t, const void*, size_t, void* user) {
    auto* clock = static_cast<PacedClock*>(user);
    if (clock->timer_ != nullptr) {
        pw_loop_destroy_source(clock->dataLoop_, clock->timer_);
        clock->timer_ = nullptr;
    }
    clock->position_ = nullptr;
    return 0;
}

int PacedClock::SetPosition(spa_loop*, bool, uint32_t, const void* data, size_t, void* user) {
    static_cast<PacedClock*>(user)->position_ = *static_cast<spa_io_position* const*>(data);
    return 0;
}

void PacedClock::OnTimer(void* data, uint64_t) {
    auto* clock = static_cast<PacedClock*>(data);
    if (!clock->realTime_) {
        // Here, on the data thread itself: the timer is added before the data thread runs, so on the main thread, which
        // then ran in real time while the data thread didn't, and beside busy loops woke its cycles up to 22 ms late.
        sched_param priority{};
        priority.sched_priority = kRealTimePriority;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        clock->realTime_ = true;
    }
    clock->Cycle();
}

/// The graph has finished the cycle; the next runs at once if it is due already.
void PacedClock::OnTriggerDone(void* data) {
    auto* clock = static_cast<PacedClock*>(data);
    pw_loop_invoke(clock->dataLoop_, TriggerDone, 0, nullptr, 0, false, clock);
}

int PacedClock::TriggerDone(spa_loop*, bool, uint32_t, const void*, size_t, void* user) {
    auto* clock = static_cast<PacedClock*>(user);
    if (!clock->inFlight_ || clock->triggering_ || --clock->reportsAwaited_ > 0) {
        return 0;
    }
    clock->inFlight_ = false;
    clock->endedNsec_ = MonotonicNow();
    if (clock->timer_ != nullptr && clock->DueNsec(clock->frames_) <= clock->endedNsec_) {
        clock->Cycle();
    }
    return 0;
}

uint64_t PacedClock::DueNsec(uint64_t frames) const {
    const long double seconds =
        static_cast<long double>(frames - anchorFrames_) / (anchorRate_ * (1.0L + options_.drift));
    return anchorNsec_ + static_cast<uint64_t>(seconds * kNanosecondsPerSecond);
}

/// Runs one cycle of the graph, which lasts as long as the graph's quantum at the device's pace, and schedules the
/// next. A cycle that comes late runs at once, and so do those after it that are due already, each once the graph has
/// finished the one before: the device loses none.
void PacedClock::Cycle() {
    const uint64_t now = MonotonicNow();
    const uint64_t longestWait = kCyclesWaited * (DueNsec(frames_ + lastDuration_) - DueNsec(frames_));
    if (inFlight_ && now - triggeredNsec_ < longestWait) {
        SetTimer(dataLoop_, timer_, triggeredNsec_ + longestWait); // Unless the graph finishes first.
        return;
    }
    const uint64_t quantumNsec = DueNsec(frames_ + lastDuration_) - DueNsec(frames_);
    const uint64_t spaced = std::max(triggeredNsec_ + std::min(kCatchUpNsec, quantumNsec * kCatchUpPartsOfAQuantum / 8),
                                     inFlight_ ? 0 : endedNsec_ + kAfterTheWordNsec);
    if (now < spaced) {
        SetTimer(dataLoop_, timer_, spaced);
        return;
    }
    uint64_t duration = kFirstQuantum;
    uint32_t rate = options_.rate;
    if (position_ != nullptr) {
        duration = std::max<uint64_t>(position_->clock.duration, 1);
        if (position_->clock.rate.num == 1 && position_->clock.rate.denom > 0) {
            rate = position_->clock.rate.denom;
        }
    }
    if (rate != anchorRate_) {
        anchorNsec_ = DueNsec(frames_);
        anchorFrames_ = frames_;
        anchorRate_ = rate;
    }
    const uint64_t nsec = DueNsec(frames_);
    if (position_ != nullptr) {
        spa_io_clock& clock = position_->clock;
        clock.nsec = nsec;
        clock.position = frames_;
        clock.duration = duration;
        clock.delay = 0;
        clock.rate_diff = 1.0 + options_.drift;
        clock.next_nsec = DueNsec(frames_ + duration);
    }
    if (streaming_) {
        if (debug_ && inFlight_ && now <= nsec + kLateNsec) {
            std::fprintf(stderr,
                         "paced_device %s: cycle at %lu frames %.3f ms late, the one before unfinished after %.3f ms\n",
                         options_.group.c_str(), static_cast<unsigned long>(frames_),
                         static_cast<double>(static_cast<int64_t>(now - nsec)) / 1e6,
                         static_cast<double>(now - triggeredNsec_) / 1e6);
        }
        if (debug_ && now > nsec + kLateNsec) {
            std::fprintf(stderr, "paced_device %s: cycle at %lu frames %.3f ms late%s\n", options_.group.c_str(),
                         static_cast<unsigned long>(frames_), static_cast<double>(now - nsec) / 1e6,
                         inFlight_ ? ", the one before unfinished" : "");
        }
        inFlight_ = true;
        reportsAwaited_ = kReportsOfACycle;
        triggeredNsec_ = now;
        triggering_ = true;
        pw_stream_trigger_process(stream_.get());
        triggering_ = false;
    }
    frames_ += duration;
    lastDuration_ = duration;
    SetTimer(dataLoop_, timer_, DueNsec(frames_));
}

/// Nothing is linked to it, so what it delivers goes nowhere.
void PacedClock::OnProcess(void* data) {
    auto* clock = static_cast<PacedClock*>(data);
    if (pw_buffer* buffer = pw_stream_dequeue_buffer(clock->stream_.get())) {
        buffer->buffer->datas[0].chunk->size = 0;
        pw_stream_queue_buffer(clock->stream_.get(), buffer);
    }
}

void PacedClock::OnIoChanged(void* data, uint32_t id, void* area, uint32_t size) {
    if (id != SPA_IO_Position) {
        return;
    }
    auto* clock = static_cast<PacedClock*>(data);
    auto* position = size >= sizeof(spa_io_position) ? static_cast<spa_io_position*>(area) : nullptr;
    pw_loop_invoke(clock->dataLoop_, SetPosition, 0, &position, sizeof(position), true, clock);
}

void PacedClock::OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto* clock = static_cast<PacedClock*>(data);
    clock->streaming_ = state == PW_STREAM_STATE_STREAMING;
    if (state == PW_STREAM_STATE_ERROR) {
        std::fprintf(stderr, "paced_device %s: %s\n", clock->options_.group.c_str(), error ? error : "stream error");
        pw_main_loop_quit(clock->loop_.get());
    }
}

void PacedClock::OnCoreError(void* data, uint32_t id, int, int res, const char* message) {
    auto* clock = static_cast<PacedClock*>(data);
    std::fprintf(stderr, "paced_device %s: %s (%d)\n", clock->options_.group.c_str(), message, res);
    if (id == PW_ID_CORE) {
        pw_main_loop_quit(clock->loop_.get());
    }
}

void PacedClock::OnSignal(void* data, int) {
    pw_main_loop_quit(static_cast<PacedClock*>(data)->loop_.get());
}

void PacedClock::OnReload(void* data, int) {
    if (const auto& player = static_cast<PacedClock*>(data)->player_) {
        player->Reload();
    }
}

} // namespace

int main(int argc, char** argv) {
    // The data thread, in real time, waits for the main thread now and then: for its locks, and for memory that it maps
    // while clients come and go. An ordinary main thread that busy programs kept from the processor held the cycles up
    // to 31 ms. So the main thread runs in real time too, below the data thread, with its memory mapped in at once.
    sched_param priority{};
    priority.sched_priority = kMainPriority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    mlockall(MCL_CURRENT | MCL_FUTURE);
    PipeWireLibrary library(&argc, &argv);
    try {
        PacedClock clock(ParseOptions(argc, argv));
        clock.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "paced_device: %s\n", error.what());
        return 1;
    }
    return 0;
}
