// Records a voice and a tune through the real program, on a screen and a sound server of its own.

#include <cmath>
#include <iostream>
#include <numbers>

#include "support/private_home.h"
#include "support/program/program_rig.h"
#include "support/sound_file.h"

namespace mivo::test {
namespace {

constexpr int kSeconds = 12;
constexpr char kSpeech[] =
    "Hello. This is Mivo Sound Recorder. My voice comes from the microphone, and the tune comes "
    "from the speakers. Both are being recorded into one file.";

// Speaks the text into a temporary WAV file and decodes it; the folder has to live until Decode
// has returned.
Sound Voice() {
    const TempDir folder;
    RunCommand({"espeak-ng", "-s", "150", "-a", "80", "-w", folder / "voice.wav", kSpeech});
    return Decode(folder / "voice.wav");
}

/// Broken chords on a music box.
Sound Tune() {
    // Each number is a distance from A4 at 440 Hz: 3 gives 440 * 2^(3/12), about 523 Hz, and -2
    // about 392 Hz. The 24 notes of 0.3 s make 7.2 s.
    constexpr int kSemitonesAboveA4[] = {3, 7, 10, 15, 10, 7, -2, 2, 5, 10, 5, 2, 0, 3, 7, 12, 7, 3, -4, 0, 3, 8, 3, 0};
    constexpr double kNoteSeconds = 0.3;
    Sound tune{.channels = 1};
    for (const int semitones : kSemitonesAboveA4) {
        const double hertz = 440 * std::exp2(semitones / 12.0);
        for (int frame = 0; frame < kNoteSeconds * tune.rate; ++frame) {
            const double time = static_cast<double>(frame) / tune.rate;
            const double phase = 2 * std::numbers::pi * hertz * time;
            // Rises from 0 to full within the first 5 ms, then falls to 0 at the end of the note,
            // so that notes join without a click. Halfway through, the factor is 0.25.
            const double envelope = std::min(time * 200, 1.0) * std::pow(1 - time / kNoteSeconds, 2);
            // The two sines together stay below 4/3, so a sample stays below 12000 and fits 16
            // bits.
            tune.samples.push_back(
                static_cast<std::int16_t>(9000 * envelope * (std::sin(phase) + std::sin(2 * phase) / 3)));
        }
    }
    return tune;
}

void RunDemo(const std::filesystem::path& results) {
    const PrivateHome home;
    ProgramRig rig({.screen = {.compositor = true, .tray = true}});
    // Made before the program starts, so that the speech synthesis takes no time from the
    // recording.
    const Sound voice = Voice();
    create_directories(results);

    std::cout << "Recording a voice and a tune for " << kSeconds << " seconds on a private desktop..." << std::endl;
    rig.Start();
    rig.Audio().Play(SoundServer::kSpeakers, Tune());
    rig.StartRecording();
    // Started after the recording, so that the first words are in the file.
    rig.Audio().PlayOnce(SoundServer::kMic, voice);
    rig.Desktop().MoveMouse({0, 0});
    // The screenshot is taken a second before the end, while the window still shows a running
    // recording.
    rig.WaitForClock(kSeconds - 1);
    const auto screenshot = results / "screenshot.png";
    rig.Desktop().Screenshot(screenshot);
    rig.WaitForClock(kSeconds);
    rig.StopRecording();
    rig.Terminate();

    const auto recording = results / "recording.mp3";
    // With nothing listed, at() throws, and main reports the demo as failed.
    copy_file(ProgramRig::ListedFiles().at(0), recording, std::filesystem::copy_options::overwrite_existing);
    const FileFacts facts = Probe(recording);
    std::cout << "Recording:  " << recording.string() << " (" << std::lround(facts.seconds) << " s, " << facts.codec
              << ", " << facts.rate << " Hz)\nScreenshot: " << screenshot.string() << '\n';
}

} // namespace
} // namespace mivo::test

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mivo-demo RESULT_FOLDER\n";
        return EXIT_FAILURE;
    }
    try {
        mivo::test::RunDemo(std::filesystem::absolute(argv[1]));
    } catch (const std::exception& error) {
        std::cerr << "The demo failed: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
