/*
 * Replaces unreliable durations of AAC and Flash files with measured ones. The registry picks a
 * fixer by demuxer name; the fixer reopens the file by the path in the context, measures it, and
 * passes microseconds to SetDurations.
 */
#include "media/probe/format_fixers.h"

#include <fstream>
#include <map>

#include "media/catalogue/media_strings.h"
#include "media/probe/adts_scan.h"
#include "media/probe/media_info.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

std::string PathOf(const AVFormatContext& context) {
    const std::string url = context.url != nullptr ? context.url : "";
    // An empty path yields just the prefix that FileUrl adds, which is then cut off again.
    const std::string scheme = FileUrl("");
    return url.starts_with(scheme) ? url.substr(scheme.size()) : url;
}

/// In microseconds; 0 when the file has no frames.
std::int64_t MeasureAdts(std::istream& file) {
    constexpr int kFrameSamples = 1024;
    const AdtsScan scan = ScanAdts(file);
    // An AAC frame holds 1024 samples, at 44100 Hz 23219.95 microseconds, rounded up to 23220;
    // 1000 frames make 23.22 seconds. The test for 0 also prevents a division by zero.
    return scan.sampleRate == 0
               ? 0
               : scan.frames * av_rescale_rnd(kFrameSamples, AV_TIME_BASE, scan.sampleRate, AV_ROUND_UP);
}

bool SetDurations(AVFormatContext& context, std::int64_t microseconds) {
    if (microseconds <= 0) {
        return false;
    }
    context.duration = microseconds;
    for (AVStream* stream : StreamsOf(context)) {
        if (!IsCover(stream)) {
            // The container counts in microseconds, a stream in its own time base.
            stream->duration = av_rescale_q(microseconds, kMicroseconds, stream->time_base);
        }
    }
    return true;
}

template <class Fixer>
std::unique_ptr<IFmtBugfixer> MakeFixer() {
    return std::make_unique<Fixer>();
}

} // namespace

bool MCaacFmtBugfixer::FixFormat(AVFormatContext& context) const {
    std::ifstream file(PathOf(context), std::ios::binary);
    return context.iformat != nullptr && file && SetDurations(context, MeasureAdts(file));
}

bool MCswfFmtBugfixer::FixFormat(AVFormatContext& context) const {
    if (context.iformat == nullptr) {
        return false;
    }
    // The cast drops the fraction: 12.9 seconds become 12.
    const auto seconds = static_cast<std::int64_t>(MediaInfoGetDuration(MediaUtf8ToWide(PathOf(context))));
    return SetDurations(context, seconds * AV_TIME_BASE);
}

std::unique_ptr<IFmtBugfixer> MCFmtBugfixerRegistry::Create(std::string_view formatName) {
    // Built on the first call. It holds functions rather than fixers, so each lookup that succeeds
    // creates a new object for the caller to own.
    static const std::map<std::string_view, std::unique_ptr<IFmtBugfixer> (*)()> factories = {
        {"aac", MakeFixer<MCaacFmtBugfixer>},
        {"swf", MakeFixer<MCswfFmtBugfixer>},
    };
    // Matches the whole name, so a demuxer with a comma-separated list of names would need that
    // full list as its key.
    const auto factory = factories.find(formatName);
    return factory != factories.end() ? factory->second() : nullptr;
}

} // namespace mivo
