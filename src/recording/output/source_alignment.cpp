#include "recording/output/source_alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace mivo {
namespace {

using Seconds = std::chrono::duration<double>;

/// Sources that seem further apart than this were disturbed, and their times say nothing.
constexpr double kMaxOffsetSeconds = 5.0;

constexpr double kUnknown = std::numeric_limits<double>::max();

struct Beginning {
    const CqAudioFrame* firstFrame = nullptr;
    double seconds = 0.0; ///< Of sound so far.
    double bySound = kUnknown;
    double bySilence = kUnknown;

    /// A pump's silence stands for the time until its device said that sound would come, and the first sound may come
    /// later than that, as a device that opened first waits for the other. So the device's own sound tells when its
    /// source began, and the silence only while there is none.
    double Time() const { return bySound != kUnknown ? bySound : bySilence; }
};

/// Sound can arrive late but never early, so the frame that was delayed least tells best when its source began.
std::map<int, Beginning> FindBeginnings(const Commands& commands) {
    std::map<int, Beginning> bySource;
    for (const auto& command : commands) {
        const auto* capture = dynamic_cast<const CCmdProcessCapture*>(command.get());
        if (!capture || capture->frame->sampleRate < 1) {
            continue;
        }
        const CqAudioFrame& frame = *capture->frame;
        Beginning& beginning = bySource.try_emplace(capture->source, Beginning{&frame}).first->second;
        const double before =
            std::exchange(beginning.seconds, beginning.seconds + static_cast<double>(frame.frames) / frame.sampleRate);
        const auto since = [](std::chrono::steady_clock::time_point time) {
            return Seconds(time.time_since_epoch()).count();
        };
        // A frame's own time is of its first sample; its arrival is after its last.
        double time = 0.0;
        if (const auto start = frame.captured ? frame.captured : frame.standsFor) {
            time = since(*start) - before;
        } else if (capture->arrival) {
            time = since(*capture->arrival) - beginning.seconds;
        }
        double& earliest = frame.standsFor ? beginning.bySilence : beginning.bySound;
        earliest = std::min(earliest, time);
    }
    return bySource;
}

} // namespace

bool HoldsBothSources(const Commands& commands, std::chrono::milliseconds least) {
    const std::map<int, Beginning> beginnings = FindBeginnings(commands);
    return beginnings.size() == 2 && std::ranges::all_of(beginnings, [&](const auto& beginning) {
               return beginning.second.seconds >= Seconds(least).count();
           });
}

void AlignSources(Commands& commands) {
    const std::map<int, Beginning> beginnings = FindBeginnings(commands);
    if (beginnings.size() != 2) {
        return;
    }
    const auto [earlier, later] =
        std::ranges::minmax(beginnings.begin()->second, beginnings.rbegin()->second, {}, &Beginning::Time);
    const auto prependSilence = [&](const Beginning& beginning, double seconds) {
        const CqAudioFrame& first = *beginning.firstFrame;
        const int frames = static_cast<int>(std::lround(seconds * first.sampleRate));
        commands.push_front(
            std::make_shared<CCmdProcessCapture>(CqAudioFrame(frames, first.channels, first.sampleRate, first.source)));
    };
    const double offset = later.Time() - earlier.Time();
    prependSilence(later, offset <= kMaxOffsetSeconds ? offset : 0.0);
    prependSilence(earlier, 0.0); // Even an empty frame makes the mixer wait for its source.
}

} // namespace mivo
