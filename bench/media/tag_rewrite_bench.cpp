// A tag rewrite of a one-hour MP3, against `ffmpeg -c copy` of the same file.

#include <sys/resource.h>

#include <chrono>
#include <stdexcept>

#include "media/convert/converter.h"
#include "support/media_file.h"
#include "support/paired_runs.h"
#include "support/report.h"
#include "support/temp_dir.h"

namespace {

using namespace mivo;
using Path = std::filesystem::path;

/// A rewrite and a copy take about half a second each.
constexpr int kRuns = 9;

// A failure throws, so that a rewrite which gave up early is never counted as a fast one.
void Rewrite(const Path& source, const Path& destination) {
    MCConvertOption options;
    options.tags.SetTitle(L"会议");
    if (MCConverter().Convert(source, destination, &options) != 0) {
        throw std::runtime_error("the rewrite failed");
    }
}

// Time by the clock rather than processor time, so that work done in another process, such as
// ffmpeg, counts as well.
template <class Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The highest resident size that this process has had so far, which never falls again. Linux gives
// it in kilobytes, so 204,800 becomes 200 MB. Child processes aren't included.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace

int main() {
    const test::TempDir dir;
    const Path minute = test::MakeMedia(dir / "minute.mp3", "-f lavfi -i anoisesrc=d=60:r=44100 -ac 2 -b:a 256k");
    // The minute is played once and looped 59 times more, which makes 60 minutes without encoding
    // again. At 256 kbit/s that is about 115 MB.
    const Path hour = test::MakeMedia(dir / "hour.mp3", "-stream_loop 59 -i", {minute, "-c", "copy"});
    const Path result = dir / "result.mp3";

    // Has to come before the first rewrite of the hour: the peak can only rise, so the baseline
    // must be taken while only the short file has been handled.
    Rewrite(minute, result);
    const double minutePeak = PeakMegabytes();
    const bench::PairedRuns runs = bench::InTurn(
        kRuns,
        [&] {
            // Removed before the clock starts, on both sides, so that neither is charged for
            // deleting the previous result.
            std::filesystem::remove(result);
            return Seconds([&] { Rewrite(hour, result); });
        },
        [&] {
            std::filesystem::remove(result);
            return Seconds([&] { test::MakeMedia(result, "-i", {hour, "-c", "copy", "-metadata", "title=会议"}); });
        });
    bench::Report("tag rewrite of a one-hour MP3, against ffmpeg -c copy", runs.Ratio(), bench::Target::AtMost, 1.25,
                  "x");
    // With a source of about 115 MB, a limit of 4 MB fails a rewrite that holds the whole file in
    // memory.
    bench::Report("tag rewrite of a one-hour MP3, memory beyond a one-minute one", PeakMegabytes() - minutePeak,
                  bench::Target::AtMost, 4, "MB");
}
