// The whole program beside a bare Qt window and the ffmpeg command: start-up, idling and recording.

#include <ctime>
#include <future>
#include <random>

#include "support/footprint.h"
#include "support/paired_runs.h"
#include "support/private_home.h"
#include "support/program/program_rig.h"
#include "support/report.h"

namespace mivo::bench {
namespace {

using namespace std::chrono_literals;
using namespace test;
using Seconds = std::chrono::duration<double>;

constexpr char kBareTitle[] = "Bare window";
/// A start takes less than half a second; a run of memory takes the settling as well; a run of recording takes half a
/// minute of the clock, which both sides share.
constexpr int kStarts = 15;
constexpr int kIdleRuns = 5;
constexpr int kRecordings = 3;
constexpr auto kSettling = 2s;
constexpr auto kIdleSpan = 10s;
constexpr auto kRecordingSpan = 20s;

Seconds CpuTime(const Process& process) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(process.Id(), &clock) != 0 || clock_gettime(clock, &used) != 0) {
        throw std::runtime_error("A measured process has ended: " + process.Errors());
    }
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

/// The share of a core that it uses once it has settled, in per cent.
double CpuPercent(const Process& process, Seconds span) {
    std::this_thread::sleep_for(kSettling);
    const Seconds before = CpuTime(process);
    std::this_thread::sleep_for(span);
    return (CpuTime(process) - before) / span * 100;
}

double SecondsToWindow(const Screen& screen, const std::string& executable, std::string_view title) {
    const auto start = std::chrono::steady_clock::now();
    const Process process({executable});
    screen.WaitForWindow(title);
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

/// What it holds once its window is on show and it has settled.
double IdleMegabytes(const Screen& screen, const std::string& executable, std::string_view title) {
    const Process process({executable});
    screen.WaitForWindow(title);
    std::this_thread::sleep_for(kSettling);
    return Footprint::Of(process).megabytes;
}

std::string Beside(const char* format, double ours, double theirs) {
    char text[128] = {};
    std::snprintf(text, sizeof text, format, ours, theirs);
    return text;
}

void MeasureStart(const Screen& screen) {
    const PairedRuns runs = InTurn(
        kStarts, [&] { return SecondsToWindow(screen, ProgramRig::Executable(), kProgramTitle); },
        [&] { return SecondsToWindow(screen, MIVO_BARE_WINDOW, kBareTitle); });
    Report(Beside("start to main window, %.2f s / bare window, %.2f s", runs.MedianOurs(), runs.MedianTheirs()),
           runs.Ratio(), Target::AtMost, 2.5, "x");
}

void MeasureIdle(const Screen& screen) {
    const PairedRuns runs = InTurn(
        kIdleRuns, [&] { return IdleMegabytes(screen, ProgramRig::Executable(), kProgramTitle); },
        [&] { return IdleMegabytes(screen, MIVO_BARE_WINDOW, kBareTitle); });
    Report(Beside("idle: memory, %.0f MB / bare window, %.0f MB", runs.MedianOurs(), runs.MedianTheirs()), runs.Ratio(),
           Target::AtMost, 1.5, "x");

    const Process program({ProgramRig::Executable()});
    screen.WaitForWindow(kProgramTitle);
    Report("idle: share of a core", CpuPercent(program, kIdleSpan), Target::AtMost, 0.5, "%");
}

/// A swelling tone in noise, which keeps the encoder and the waveforms busy.
Sound BusySound(int hertz) {
    Sound sound = Tone(hertz, 2);
    std::minstd_rand random(hertz);
    std::uniform_int_distribution noise(-1000, 1000);
    const auto length = static_cast<double>(sound.samples.size());
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        sound.samples[i] =
            static_cast<std::int16_t>(sound.samples[i] * (static_cast<double>(i) / length) + noise(random));
    }
    return sound;
}

/// The share of a core that the program and ffmpeg use while each records both sources to MP3.
std::pair<double, double> Record(ProgramRig& rig) {
    rig.Audio().Play(SoundServer::kMic, BusySound(400));
    rig.Audio().Play(SoundServer::kSpeakers, BusySound(1500));

    const TempDir folder;
    const Process ffmpeg({"ffmpeg", "-nostdin", "-v", "error", "-f", "pulse", "-i", "mic", "-f", "pulse", "-i",
                          "speakers.monitor", "-filter_complex", "amix=inputs=2", "-ar", "44100", "-b:a", "256k",
                          folder / "yardstick.mp3"});
    const std::size_t recordings = ProgramRig::Recordings().size();
    const Process program({ProgramRig::Executable()});
    rig.Desktop().WaitForWindow(kProgramTitle);
    rig.Desktop().Key("ctrl+F2");
    if (!WaitUntil([&] { return ProgramRig::Recordings().size() > recordings; })) {
        throw std::runtime_error("The program doesn't record");
    }

    // Over the same seconds, so that both meet the same load on the machine.
    auto yardstick = std::async(std::launch::async, [&] { return CpuPercent(ffmpeg, kRecordingSpan); });
    const double ours = CpuPercent(program, kRecordingSpan);
    return {ours, yardstick.get()};
}

void MeasureRecording(ProgramRig& rig) {
    const PairedRuns runs = Together(kRecordings, [&] { return Record(rig); });
    Report(Beside("recording with waveforms: CPU, %.1f %% / ffmpeg, %.1f %%", runs.MedianOurs(), runs.MedianTheirs()),
           runs.Ratio(), Target::AtMost, 3, "x");
}

} // namespace
} // namespace mivo::bench

int main() {
    const mivo::test::PrivateHome home;
    // The rig's own Start() isn't used: the trace that it turns on would be measured too.
    mivo::test::ProgramRig rig({.screen = {.tray = true}});
    mivo::bench::MeasureStart(rig.Desktop());
    mivo::bench::MeasureIdle(rig.Desktop());
    mivo::bench::MeasureRecording(rig);
}
