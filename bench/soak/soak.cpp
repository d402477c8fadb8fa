// Half an hour of both sources with splitting and every effect: nothing may grow, and no sound may go missing.

#include <cmath>
#include <csignal>

#include "support/footprint.h"
#include "support/private_home.h"
#include "support/program/program_rig.h"
#include "support/report.h"
#include "support/sound_file.h"

namespace mivo::bench {
namespace {

using namespace std::chrono_literals;
using namespace test;
using Clock = std::chrono::steady_clock;

constexpr auto kLength = 30min;
constexpr auto kSettling = 3min;
/// No multiple of the split length, so that the footprint is never taken between two files.
constexpr auto kSampleOffset = 10s;

// Has to run before the program is started, so that the settings are in place when it comes up.
void ChooseEverything() {
    ProgramRig::WriteSettings("config-output.ini", "OUTPUT",
                              {{"output_format", "4"},
                               {"output_quality", "5"},
                               {"output_open_split", "1"},
                               {"output_split_time", "30000"},
                               {"output_micro_webrtcNs", "1"},
                               {"output_micro_pitch_set_dlg", "1"},
                               {"output_micro_pitch_value", "1.3"},
                               {"output_micro_agc", "1"},
                               {"output_speaker_agc", "1"},
                               {"output_mic_volume", "0.8"},
                               {"output_speaker_volume", "0.8"}});
}

void Soak(ProgramRig& rig) {
    ChooseEverything();
    // Not the rig's own Start(): its trace would be measured too.
    Process program({ProgramRig::Executable()});
    // The shortcut must not be sent before there is a window to receive it.
    rig.Desktop().WaitForWindow(kProgramTitle);
    rig.Desktop().Key("ctrl+F2");
    const auto start = Clock::now();

    Footprint settled;
    // Each pass sleeps until a time reckoned from the start, so delays don't add up. The first
    // wakes at 1:10 and the last, with minute at 29, at 30:10.
    for (auto minute = 0min; minute < kLength; ++minute) {
        rig.Audio().Play(SoundServer::kMic, Tone(400));
        rig.Audio().Play(SoundServer::kSpeakers, Tone(1500));
        std::this_thread::sleep_until(start + minute + 1min + kSampleOffset);
        // True in one pass only, at 4:10, so growth is measured over the 26 minutes that follow.
        // kSettling must be a whole number of minutes below kLength, or the baseline would stay
        // unset.
        if (minute == kSettling) {
            settled = Footprint::Of(program);
        }
    }
    // Taken while the program still runs; after the signal there would be nothing left to measure.
    const Footprint last = Footprint::Of(program);
    // Read right before the signal, so that it covers the same span as the recording.
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    program.Signal(SIGTERM);
    // The files are probed only after this, when the program can no longer be writing to them.
    if (program.Wait() != 0) {
        throw std::runtime_error("The program did not end cleanly: " + program.Errors());
    }

    double recorded = 0;
    // The recording is split, so its length is the sum of its parts. A part missing from the list
    // shows up as missing sound.
    for (const auto& file : ProgramRig::ListedFiles()) {
        recorded += Probe(file).seconds;
    }
    Report("30 minutes: growth of memory", last.megabytes - settled.megabytes, Target::AtMost, 5, "MB");
    // The limit is zero growth: fewer threads than at the baseline pass, a single one more
    // doesn't.
    Report("30 minutes: growth of threads", last.threads - settled.threads, Target::AtMost, 0, "");
    Report("30 minutes: growth of open files", last.openFiles - settled.openFiles, Target::AtMost, 0, "");
    // The absolute difference catches lost sound and surplus sound alike: for a run of 1,810 s the
    // parts must add up to between 1,809 and 1,811 s.
    Report("30 minutes: listed sound against the clock", std::abs(recorded - elapsed.count()), Target::AtMost, 1, "s");
}

} // namespace
} // namespace mivo::bench

int main() {
    // Set up before the rig and destroyed after it, so that the rig spends its whole life within
    // the private home.
    const mivo::test::PrivateHome home;
    mivo::test::ProgramRig rig;
    mivo::bench::Soak(rig);
}
