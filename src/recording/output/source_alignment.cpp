#include "recording/output/source_alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace mivo {
namespace {

using Seconds = std::chrono::duration<double>;

/// Sources that seem further apart than this were disturbed, and their times say nothing.
constexpr double kMaxOffsetSeconds = 5.0;

struct Beginning {
    const CqAudioFrame* firstFrame = nullptr;
    double seconds = 0.0; ///< Of sound so far.
    double time = std::numeric_limits<double>::max();
};

/// Sound can arrive late but never early, so the frame that was delayed least tells best when its source began.
std::map<int, Beginning> FindBeginnings(const Commands& commands) {
    std::map<int, Beginning> bySource;
    for (const auto& command : commands) {
        const auto* capture = dynamic_cast<const CCmdProcessCapture*>(command.get());
        if (!capture || capture->frame->sampleRate < 1) {
            continue;
        }
        Beginning& beginning = bySource.try_emplace(capture->source, Beginning{capture->frame.get()}).first->second;
        beginning.seconds += static_cast<double>(capture->frame->frames) / capture->frame->sampleRate;
        const double time =
            capture->arrival ? Seconds(capture->arrival->time_since_epoch()).count() - beginning.seconds : 0.0;
        beginning.time = std::min(beginning.time, time);
    }
    return bySource;
}

} // namespace

bool HoldsBothSources(const Commands& commands) {
    return FindBeginnings(commands).size() == 2;
}

void AlignSources(Commands& commands) {
    const std::map<int, Beginning> beginnings = FindBeginnings(commands);
    if (beginnings.size() != 2) {
        return;
    }
    const auto [earlier, later] =
        std::ranges::minmax(beginnings.begin()->second, beginnings.rbegin()->second, {}, &Beginning::time);
    const auto prependSilence = [&](const Beginning& beginning, double seconds) {
        const CqAudioFrame& first = *beginning.firstFrame;
        const int frames = static_cast<int>(std::lround(seconds * first.sampleRate));
        commands.push_front(
            std::make_shared<CCmdProcessCapture>(CqAudioFrame(frames, first.channels, first.sampleRate, first.source)));
    };
    const double offset = later.time - earlier.time;
    prependSilence(later, offset <= kMaxOffsetSeconds ? offset : 0.0);
    prependSilence(earlier, 0.0); // Even an empty frame makes the mixer wait for its source.
}

} // namespace mivo
