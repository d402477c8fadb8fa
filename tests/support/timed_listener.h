#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/sound.h"
#include "support/sound_server.h"

namespace mivo::test {

/// Collects what a source of the server delivers, as Listener does, and when each piece of it arrived: through a stream
/// of this process's own, which the server serves as it serves any other client's.
class TimedListener {
public:
    /// A sink is heard as "<its id>.monitor". Throws unless the stream has started.
    explicit TimedListener(const std::string& source, int rate = 48000, int channels = 2);
    TimedListener(const TimedListener&) = delete;
    TimedListener& operator=(const TimedListener&) = delete;
    ~TimedListener();

    Sound Heard() const;
    /// For each whole second of what was heard, the earliest that any of its sound arrived, less the position of that
    /// sound, in seconds of the monotonic clock; not a number for a second in which no delivery began. It steps
    /// where the server made the source's sound come later or sooner, or dropped some of it.
    std::vector<double> Floors() const;

private:
    struct Stream;

    Sound format_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<double> floors_;
    std::unique_ptr<Stream> stream_;
};

/// Where plain recordings of two sources stepped against each other by `least` seconds or more for good, as the
/// differences of their floors (the second's less the first's) show, in seconds of the second's own: a lasting step
/// of the second later is a step by a positive size.
std::vector<ToneStep> FloorSteps(const std::vector<double>& first, const std::vector<double>& second,
                                 double least = InStep{}.leastDrop);
/// The steps of when a server of `kind` delivered `moving`'s sound against `fixed`'s, in the seconds of a take that
/// began `ahead` seconds after both listeners. None on PulseAudio: its arrivals never make a recorder put silence in,
/// so a step of a take's copies there is never the making up of one.
std::vector<ToneStep> LatencySteps(SoundServer::Kind kind, const TimedListener& fixed, const TimedListener& moving,
                                   double ahead);

} // namespace mivo::test
