/*
 * Records a source through libpulse and notes when its pieces arrive. For each second of sound it
 * keeps a floor: the least difference between a piece's arrival and its position in the recording.
 * libpulse's own thread appends samples and floors under `mutex_`, and Heard() and Floors() copy
 * them under the same lock. FloorSteps() then compares the floors of two recordings to find where
 * one's delay jumped against the other's, and LatencySteps() does so for PipeWire alone.
 */
#include "support/timed_listener.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "support/wait.h"

namespace mivo::test {
namespace {

/// The pieces that the stream asks for, as short as a recorder's.
constexpr double kFragmentSeconds = 0.01;
/// How many seconds before and after a step show where the difference of two floors stood.
constexpr std::ptrdiff_t kAroundSeconds = 10;
/// Of those, how many must be known at least.
constexpr std::size_t kFewestSeconds = 5;

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Unknown values go first, because NaN has no place in an order and would upset nth_element. Of an
// even number of values this takes the upper middle one: the sixth smallest of ten.
std::optional<double> MedianOf(std::vector<double> values) {
    std::erase_if(values, [](double value) { return std::isnan(value); });
    if (values.size() < kFewestSeconds) {
        return std::nullopt;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

// Owns the libpulse objects. Each pointer stays null until its object is made, so that the
// destructor can also clear up after a TimedListener constructor that threw halfway.
struct TimedListener::Stream {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;

    ~Stream() {
        if (loop == nullptr) {
            return;
        }
        // The loop's thread may be in a callback, so the objects are taken down under its lock.
        // The lock must be released before the stop, which waits for that thread to end and would
        // otherwise wait forever.
        pa_threaded_mainloop_lock(loop);
        if (stream != nullptr) {
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context != nullptr) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    /// Waits, with the loop unlocked, until `ready` holds or it can't any more; the loop is locked around each look.
    bool Await(auto ready, auto failed) {
        const auto look = [&] {
            pa_threaded_mainloop_lock(loop);
            const bool done = ready() || failed();
            pa_threaded_mainloop_unlock(loop);
            return done;
        };
        if (!WaitUntil(look)) {
            return false;
        }
        // The wait also ends on failure, so a last look tells which of the two it was.
        pa_threaded_mainloop_lock(loop);
        const bool isReady = ready();
        pa_threaded_mainloop_unlock(loop);
        return isReady;
    }
};

TimedListener::TimedListener(const std::string& source, int rate, int channels)
    : format_{rate, channels}, stream_(std::make_unique<Stream>()) {
    Stream& s = *stream_;
    s.loop = pa_threaded_mainloop_new();
    s.context = pa_context_new(pa_threaded_mainloop_get_api(s.loop), "plain recording");
    // Without NOAUTOSPAWN libpulse could start a server of its own when it finds none. The loop
    // starts only after the connect call, so nothing needs its lock before then.
    if (s.context == nullptr || pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(s.loop) < 0) {
        throw std::runtime_error("A plain recording could not reach the sound server");
    }
    const auto contextState = [&] { return pa_context_get_state(s.context); };
    if (!s.Await([&] { return contextState() == PA_CONTEXT_READY; },
                 [&] { return !PA_CONTEXT_IS_GOOD(contextState()); })) {
        throw std::runtime_error("A plain recording could not reach the sound server");
    }

    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
    // The largest value leaves a field to the server; of the five, only the last, the fragment
    // size, is chosen here.
    constexpr auto kAny = std::numeric_limits<std::uint32_t>::max();
    // Rounded to whole frames before the bytes are counted: at 48000 Hz stereo, 480 frames of 2
    // channels and 2 bytes make 1920.
    const auto fragment = static_cast<std::uint32_t>(std::lround(kFragmentSeconds * rate) * channels * 2);
    const pa_buffer_attr attributes{kAny, kAny, kAny, kAny, fragment};
    pa_threaded_mainloop_lock(s.loop);
    s.stream = pa_stream_new(s.context, "plain recording", &spec, nullptr);
    const auto onRead = [](pa_stream* stream, std::size_t, void* self) {
        auto& listener = *static_cast<TimedListener*>(self);
        // Taken once, before any copying or waiting for the mutex, which would make the pieces
        // look later than they were.
        const double arrived = MonotonicSeconds();
        bool first = true;
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
                return;
            }
            const std::lock_guard lock(listener.mutex_);
            // Counted before the piece is added, so this is where it begins: 144000 stereo samples
            // are 72000 frames, at 48000 Hz position 1.5, which belongs to second 1. Arriving at
            // 101.53, the piece offers a floor of 100.03.
            const auto frames = listener.samples_.size() / static_cast<std::size_t>(listener.format_.channels);
            const double position = static_cast<double>(frames) / listener.format_.rate;
            // Further pieces in the same call share its arrival time but lie later in the sound,
            // so they would give too low a floor: 10 ms too low for a second piece after one of 10
            // ms.
            if (first) {
                const auto second = static_cast<std::size_t>(position);
                if (listener.floors_.size() <= second) {
                    // Infinity marks a second in which no piece has begun yet; any real value is
                    // less.
                    listener.floors_.resize(second + 1, std::numeric_limits<double>::infinity());
                }
                listener.floors_[second] = std::min(listener.floors_[second], arrived - position);
            }
            first = false;
            const auto* samples = static_cast<const std::int16_t*>(data);
            if (samples == nullptr) {
                listener.samples_.insert(listener.samples_.end(), bytes / 2, 0); // A hole: silence of its length.
            } else {
                listener.samples_.insert(listener.samples_.end(), samples, samples + bytes / 2);
            }
            // Only now, since the data belongs to libpulse and is valid until the drop. A hole
            // must be dropped too, or the next peek would give it again.
            pa_stream_drop(stream);
        }
    };
    // The callback keeps `this`, so the listener must stay at its address while the stream lives.
    pa_stream_set_read_callback(s.stream, onRead, this);
    // ADJUST_LATENCY asks the server to fit the source's own latency to the short fragment, and
    // DONT_MOVE keeps the recording from being moved to another source.
    const int connected =
        pa_stream_connect_record(s.stream, source.c_str(), &attributes,
                                 static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE));
    pa_threaded_mainloop_unlock(s.loop);
    const auto streamState = [&] { return pa_stream_get_state(s.stream); };
    if (connected < 0 ||
        !s.Await([&] { return streamState() == PA_STREAM_READY; }, [&] { return !PA_STREAM_IS_GOOD(streamState()); })) {
        throw std::runtime_error("The plain recording of " + source + " did not start");
    }
}

// Defaulted here because unique_ptr can delete a Stream only where the type is complete.
TimedListener::~TimedListener() = default;

Sound TimedListener::Heard() const {
    const std::lock_guard lock(mutex_);
    Sound sound = format_;
    sound.samples = samples_;
    return sound;
}

std::vector<double> TimedListener::Floors() const {
    const std::lock_guard lock(mutex_);
    std::vector<double> floors = floors_;
    // The second under way may not have had its earliest piece yet; a second without one is not known.
    if (!floors.empty()) {
        floors.pop_back();
    }
    // NaN carries through the subtraction in FloorSteps(), so a second unknown in either recording
    // is unknown in the difference.
    std::ranges::replace_if(
        floors, [](double floor) { return std::isinf(floor); }, std::numeric_limits<double>::quiet_NaN());
    return floors;
}

// Compares the medians of up to ten seconds on each side of every second. If the difference is 0
// for seconds 0 to 19 and 0.1 from 20 on, with `least` 0.05, second 20 has 0 before and 0.1 after,
// which gives the step {20, 0.1}.
std::vector<ToneStep> FloorSteps(const std::vector<double>& first, const std::vector<double>& second, double least) {
    const auto seconds = static_cast<std::ptrdiff_t>(std::min(first.size(), second.size()));
    std::vector<double> apart;
    for (std::ptrdiff_t at = 0; at < seconds; ++at) {
        apart.push_back(second[at] - first[at]);
    }
    const auto median = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
        return MedianOf({apart.begin() + std::clamp<std::ptrdiff_t>(from, 0, seconds),
                         apart.begin() + std::clamp<std::ptrdiff_t>(to, 0, seconds)});
    };
    std::vector<ToneStep> steps;
    std::ptrdiff_t since = 0; // The first second after the last step.
    for (std::ptrdiff_t at = 0; at < seconds; ++at) {
        const std::optional<double> before = median(std::max(since, at - kAroundSeconds), at);
        const std::optional<double> after = median(at, at + kAroundSeconds);
        // The second itself must have moved as well: in that example the median after second 16 is
        // already 0.1, but its own value is still 0. The median after must have moved too, so a
        // single late second is no step.
        if (!before || !after || std::isnan(apart[at]) || std::abs(apart[at] - *before) < least ||
            std::abs(*after - *before) < least) {
            continue;
        }
        steps.push_back({static_cast<double>(at), *after - *before});
        // Later medians leave out what came before this step, so the next one can be found only
        // once five seconds are known again.
        since = at;
    }
    return steps;
}

std::vector<ToneStep> LatencySteps(SoundServer::Kind kind, const TimedListener& fixed, const TimedListener& moving,
                                   double ahead) {
    if (kind != SoundServer::Kind::PipeWire) {
        return {};
    }
    std::vector<ToneStep> steps = FloorSteps(fixed.Floors(), moving.Floors());
    for (ToneStep& step : steps) {
        // Only the time shifts: with `ahead` 3, a step at 20 is reported at 17, its size
        // unchanged.
        step.at -= ahead;
    }
    return steps;
}

} // namespace mivo::test
