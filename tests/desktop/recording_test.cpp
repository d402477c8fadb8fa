/*
 * Records known tones with the real program and measures them in the files it makes. The
 * microphone and the speakers each play a frequency of their own, so the level and length of a
 * tone in the decoded file tell which source was recorded, for how long and how loud. Tests work
 * the main window, the ball or the hot keys, wait for the clock or the state, and then decode.
 * Several record again after a restart, to show that the settings were kept.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "support/program/program_rig.h"
#include "support/sound_file.h"

namespace mivo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr double kMicTone = 400;
constexpr double kSpeakerTone = 1500;
constexpr double kPausedTone = 3000;
// The level of a tone recorded at full volume. Other volumes scale it, and kSilent, a 25th of it,
// is the most that a tone may reach where it should be absent.
constexpr double kLevel = 0.25;
constexpr double kSilent = 0.01;

struct Recording : testing::Test, ProgramRig {
    // The tones play before the program starts, so a recording has sound from its beginning.
    Recording() {
        Audio().Play(SoundServer::kMic, Tone(kMicTone));
        Audio().Play(SoundServer::kSpeakers, Tone(kSpeakerTone));
    }

    /// Clicks a radio button or a check box, and waits until it is checked.
    void Check(const char* name) {
        Ui().Click(kMainWindow, name);
        ASSERT_TRUE(WaitUntil([&] { return Ui().Control(kMainWindow, name).checked; }));
    }

    std::string Shown(const char* name) { return Ui().Control(kMainWindow, name).text; }

    /// Clicks a slider's rail at that fraction of its length, and returns the position that it takes.
    int Slide(const char* window, const char* name, double fraction) {
        const UiControl before = Ui().Control(window, name);
        Desktop().Click({before.rect.x + static_cast<int>(before.rect.width * fraction), before.rect.Centre().y});
        EXPECT_TRUE(WaitUntil([&] { return Ui().Control(window, name).value != before.value; }));
        return std::stoi(Ui().Control(window, name).value);
    }
};

enum class Remote { Buttons, Ball, HotKeys };

struct Transport : Recording, testing::WithParamInterface<Remote> {
    // Takes the name of one command for each of the three ways, and the test's parameter picks
    // one. The buttons use a single name to start, pause and resume, while the keys differ: F2
    // starts and stops, F3 pauses and resumes.
    void Use(const char* button, const char* ballButton, const char* keys) {
        switch (GetParam()) {
        case Remote::Buttons:
            return Ui().Click(kMainWindow, button);
        case Remote::Ball:
            return Ui().Click(kBall, ballButton);
        case Remote::HotKeys:
            return Desktop().Key(keys);
        }
    }
};

TEST_P(Transport, RecordsPausesResumesAndStops) {
    Start();
    std::optional<Process> otherProgram;
    // Another program gets the keyboard focus, so the keys work only if they are global. --sync
    // makes xdotool wait until the window is there, and its output is the window's number.
    if (GetParam() == Remote::HotKeys) {
        otherProgram.emplace(Arguments{"xev", "-name", "Another program", "-geometry", "80x80+0+0"});
        Desktop().Activate(
            std::stoul(RunCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Another"})));
    }

    Use("btn_start", "flow_start", "ctrl+F2");
    WaitForClock(1);
    Use("btn_start", "flow_start", "ctrl+F3");
    WaitForState(State::Paused);
    EXPECT_EQ(Shown("txt_state"), "继续\nCtrl+F3");

    // What is played during the pause has passed through the server before the recording goes on.
    const Listener speakers("speakers.monitor");
    Audio().Play(SoundServer::kSpeakers, Tone(kPausedTone));
    // Half a second heard proves that the tone was really played, so its absence from the file
    // means something.
    ASSERT_TRUE(WaitUntil([&] { return ToneSeconds(speakers.Heard(), kPausedTone) > 0.5; }));
    Audio().Play(SoundServer::kSpeakers, Tone(kSpeakerTone));
    ASSERT_TRUE(WaitUntil([&] { return PeakToneLevel(speakers.Heard().Last(1), kPausedTone) < kSilent; }));

    Use("btn_start", "flow_start", "ctrl+F3");
    WaitForState(State::Recording);
    // At least 1 second was recorded before the pause and 2 come after it. The tones must fill
    // more than 2 of these 3, so losing either part's sound for long would show.
    WaitForClock(Clock() + 2);
    EXPECT_NE(Ui().Control(kBall, "flow_time").text, "00:00:00");
    Use("btn_stop", "flow_stop", "ctrl+F2");
    WaitForState(State::Idle);
    Ui().WaitForText(kMainWindow, "txt_time", "00:00:00");

    ASSERT_EQ(Recordings().size(), 1U);
    const auto file = Recordings().front();
    Ui().WaitForText(kListWindow, "filename", file.filename().string());
    const Sound sound = Decode(file);
    EXPECT_GT(ToneSeconds(sound, kMicTone), 2);
    EXPECT_GT(ToneSeconds(sound, kSpeakerTone), 2);
    EXPECT_LT(PeakToneLevel(sound, kPausedTone), kSilent);
}

INSTANTIATE_TEST_SUITE_P(By, Transport, testing::Values(Remote::Buttons, Remote::Ball, Remote::HotKeys));

TEST_F(Recording, SourceChannelsFormatRateAndQualityReachTheFileAndSurviveARestart) {
    Start();
    Check("rb_speaker");
    Check("rb_channel1");
    Ui().Choose(kMainWindow, "type_cb", "AC3");
    Ui().Choose(kMainWindow, "hz_cb", "32000Hz");
    Ui().Choose(kMainWindow, "quality_cb", "128kbps");
    EXPECT_FALSE(Ui().Control(kMainWindow, "check_mic_pitch").enabled);

    // The first round records with the choices just made, the second with what the restarted
    // program has loaded.
    for (int run = 0; run < 2; ++run) {
        const auto file = Record();
        const FileFacts facts = Probe(file);
        // The choices come back as the file's own facts: 128kbps is 128000 bits a second, and the
        // single channel is rb_channel1's.
        EXPECT_EQ(std::tie(facts.codec, facts.channels, facts.rate, facts.bitRate),
                  std::tuple("ac3", 1, 32000, 128000));
        EXPECT_GT(ToneLevel(Decode(file), kSpeakerTone), kLevel / 2);
        EXPECT_LT(PeakToneLevel(Decode(file), kMicTone), kSilent);
        Restart();
    }
    // The three texts joined: AC3, 32000Hz and 128kbps.
    EXPECT_EQ(Shown("type_cb") + Shown("hz_cb") + Shown("quality_cb"), "AC332000Hz128kbps");
}

TEST_F(Recording, ANewFormatStartsFromItsDefaultsAndTheDescriptionFitsIt) {
    // The saved rate and quality fit none of the rates expected below, so a value carried over to
    // a new format would show.
    WriteSettings("config-output.ini", "OUTPUT", {{"output_samplerate", "22050"}, {"output_quality", "64"}});
    Start();
    // MP3 comes last, after three other formats, so that choosing it is a change as well. Its
    // description is checked in full, the others by the part that depends on the format.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"AMR", "8000Hz", "比特率："},
        {"OGG", "44100Hz", "质量参数："},
        {"WAV", "44100Hz", "采样率：44100Hz "},
        {"MP3", "44100Hz", "录制声道：双声道     输出格式：MP3      采样率：44100Hz     比特率：256.00kbps"},
    };
    for (const auto& [format, rate, description] : cases) {
        Ui().Choose(kMainWindow, "type_cb", format);
        Ui().WaitForText(kMainWindow, "type_cb", format);
        EXPECT_EQ(Shown("hz_cb"), rate);
        StartRecording();
        EXPECT_THAT(Shown("wnd_devDescribe"), HasSubstr(description));
        StopRecording();
        Ui().Click(kListWindow, "btn_close");
        Ui().WaitUntilClosed(kListWindow);
    }
}

TEST_F(Recording, VolumeAndMuteReachTheFileAndSurviveARestart) {
    Start();
    // A position of 50 gives 0.5, and the microphone's tone must then be at 0.25 * 0.5, or 0.125,
    // give or take 0.02.
    const double volume = Slide(kMainWindow, "bar_mic", 0.5) / 100.0;
    Ui().Click(kMainWindow, "btn_speak");
    for (int run = 0; run < 2; ++run) {
        const Sound sound = Decode(Record()).Last(0.5);
        EXPECT_NEAR(ToneLevel(sound, kMicTone), kLevel * volume, 0.02);
        EXPECT_LT(PeakToneLevel(sound, kSpeakerTone), kSilent);
        Restart();
    }
    // The mute is kept as a slider at zero, which the restarted program shows.
    EXPECT_EQ(Ui().Control(kMainWindow, "bar_speak").value, "0");
}

TEST_F(Recording, MuteWorksDuringARecordingAndTouchingASliderChangesNothing) {
    Start();
    StartRecording();
    WaitForClock(1);
    Ui().Click(kMainWindow, "btn_speak");
    const Rect slider = Ui().Control(kMainWindow, "bar_mic").rect;
    // Seven from the right end, the click meets the slider's handle at full volume. That gives it
    // the focus and must not move it, so the tone stays at 0.25 within 0.03.
    Desktop().Click({slider.x + slider.width - 7, slider.Centre().y});
    ASSERT_TRUE(WaitUntil([&] { return Ui().Control(kMainWindow, "bar_mic").focused; }));
    WaitForClock(Clock() + 2);
    StopRecording();

    const Sound sound = Decode(Recordings().at(0));
    // The speakers must be heard for the second before the mute and be gone from the last half
    // second, which shows that the mute took effect during the recording.
    EXPECT_GT(ToneSeconds(sound, kSpeakerTone), 0.5);
    EXPECT_LT(PeakToneLevel(sound.Last(0.5), kSpeakerTone), kSilent);
    EXPECT_NEAR(ToneLevel(sound.Last(0.5), kMicTone), kLevel, 0.03);
}

TEST_F(Recording, TheArrowKeysStepThroughEveryVolume) {
    WriteSettings("config-output.ini", "OUTPUT", {{"output_mic_volume", "0.53"}});
    Start();
    EXPECT_EQ(Ui().Control(kMainWindow, "bar_mic").value, "53");
    // The click also gives the slider the focus that the keys need, and 0.4 leaves room for 25
    // steps below 100.
    const int start = Slide(kMainWindow, "bar_mic", 0.4);
    for (int step = 0; step < 25; ++step) {
        Desktop().Key("Right");
    }
    // One step a key, such as 40 to 65. A value that was rounded back on the way would fall short.
    EXPECT_TRUE(WaitUntil([&] { return Ui().Control(kMainWindow, "bar_mic").value == std::to_string(start + 25); }));
}

TEST_F(Recording, TheVoiceChangerReachesTheFileAndSurvivesARestart) {
    constexpr char kPitchDialog[] = "dlg_pitch_setting";
    Start();
    Check("rb_mic");
    EXPECT_FALSE(Ui().Control(kMainWindow, "mb_btn_pitch").enabled);
    Check("check_mic_pitch");
    Ui().Click(kMainWindow, "mb_btn_pitch");
    const int position = Slide(kPitchDialog, "bar_percentPitch", 0.75);
    // Builds the text from a position of two digits: 75 shows as 0.75.
    Ui().WaitForText(kPitchDialog, "percentPitch_text", "0." + std::to_string(position));
    Ui().Click(kPitchDialog, "btn_ok");
    Ui().WaitUntilClosed(kPitchDialog);

    Ui().Click(kMainWindow, "mb_btn_pitch");
    // Opened again, the dialog shows the position confirmed with OK. The next change is left with
    // Escape, and the recordings below must not have it.
    EXPECT_EQ(Ui().Control(kPitchDialog, "bar_percentPitch").value, std::to_string(position));
    Slide(kPitchDialog, "bar_percentPitch", 0.1);
    Desktop().Key("Escape");
    Ui().WaitUntilClosed(kPitchDialog);

    for (int run = 0; run < 2; ++run) {
        // The position raises the pitch by that many hundredths: 75 turns 400 Hz into 400 * 1.75,
        // or 700, with 10 Hz to spare.
        EXPECT_NEAR(Frequency(Decode(Record()).Slice(0.4, 0.9)), kMicTone * (1 + position / 100.0), 10);
        Restart();
    }
}

TEST_F(Recording, AMicrophoneWithManyChannelsExplainsWhyItsVoiceCannotChange) {
    // The microphone has four channels and is made the default before the program starts. The
    // button that explains the trouble appears once a recording runs, not before.
    Audio().PlugMicrophone({.id = "array", .channels = 4});
    Audio().SetDefaultMicrophone("array");
    Start();
    EXPECT_FALSE(Ui().FindControl(kMainWindow, "btn_errorPitch"));
    StartRecording();
    Ui().Click(kMainWindow, "btn_errorPitch");
    EXPECT_EQ(Ui().Control(kTipDialog, "btn_ok").text, "联系客服");
}

TEST_F(Recording, AMicrophoneThatGoesIsShownAndTheRecordingGoesOn) {
    Start();
    StartRecording();
    EXPECT_FALSE(Ui().FindControl(kMainWindow, "txt_error_mic"));
    Audio().Unplug(SoundServer::kMic);
    Ui().WaitForText(kMainWindow, "txt_error_mic", "当前使用的麦克风设备存在异常，请检查设备！");
    EXPECT_FALSE(Ui().FindControl(kMainWindow, "txt_error_speaker"));
    WaitForClock(Clock() + 1);
    StopRecording();
    Ui().Click(kListWindow, "btn_close");

    Check("rb_mic");
    // With the microphone as the one source and none plugged in, there is nothing to record, so
    // both start buttons have to go grey.
    EXPECT_TRUE(WaitUntil(
        [&] { return !Ui().Control(kMainWindow, "btn_start").enabled && !Ui().Control(kBall, "flow_start").enabled; }));
    Audio().PlugMicrophone({.id = "headset"});
    Audio().SetDefaultMicrophone("headset");
    Audio().Play("headset", Tone(kMicTone));
    // The new microphone is recorded with no restart, though it was plugged in while the program
    // ran.
    EXPECT_GT(ToneLevel(Decode(Record()), kMicTone), kLevel / 2);
}

// Keys are sent without waiting for the program, so starts and stops overlap with devices that
// come and go. Of the 30 takes, every third is paused and resumed, 5, 15 and 25 swap the
// microphone, and 8, 18 and 28 add speakers.
TEST_F(Recording, QuickTakesWhileDevicesComeAndGoAreAllListedAndPlay) {
    Start();
    std::string mic = SoundServer::kMic;
    for (int take = 1; take <= 30; ++take) {
        Desktop().Key("ctrl+F2");
        if (take % 3 == 0) {
            Desktop().Key("ctrl+F3");
            Desktop().Key("ctrl+F3");
        }
        Desktop().Key("ctrl+F2");
        if (take % 10 == 5) {
            Audio().Unplug(mic);
            mic = "mic" + std::to_string(take);
            Audio().PlugMicrophone({.id = mic});
            Audio().SetDefaultMicrophone(mic);
        } else if (take % 10 == 8) {
            Audio().PlugSpeakers({.id = "more" + std::to_string(take)});
        }
    }
    WaitForState(State::Idle);
    // On a busy machine the program may look idle between two takes while keys are still on their way, so the folder
    // is read again until it and the list agree.
    std::vector<std::filesystem::path> files;
    EXPECT_TRUE(WaitUntil([&] {
        files = Recordings();
        // The list has the folder's files in reverse order. The number of files isn't fixed at 30:
        // the folder and the list have to agree.
        std::ranges::reverse(files);
        return ListedFiles() == files;
    })) << testing::PrintToString(files)
        << " in the folder, listed " << testing::PrintToString(ListedFiles());
    for (const auto& file : files) {
        // Decode throws on a file it can't read, so a take that was cut short without being
        // finished is caught here.
        EXPECT_NO_THROW(Decode(file)) << file;
    }
}

TEST_F(Recording, AFolderThatCannotBeMadeIsReportedAndNothingIsListed) {
    // A plain file at the folder's path makes creating the folder fail. It has to be there before
    // the program starts.
    WriteFile(OutputFolder(), "a file in the folder's place");
    Start();
    Ui().Click(kMainWindow, "btn_start");
    Ui().Control(kTipDialog, "录制过程出现异常！");
    WaitForState(State::Idle);
    EXPECT_FALSE(Ui().FindWindow(kListWindow));

    // The end of the log-on doesn't wait for the user to read it.
    Terminate();
    EXPECT_THAT(ListedFiles(), ElementsAre());
}

TEST_F(Recording, AFileThatFailsButHoldsSoundIsListed) {
    WriteSettings("config-output.ini", "OUTPUT", {{"output_format", "2"}});
    Start();
    // About three seconds of sound. The program's standard error, which the probe reads, has to fit too.
    const rlimit size{600'000, 600'000};
    // The limit is set on the running program, for the soft and the hard value alike, so that it
    // can't be raised again from within. A write beyond it fails, and the program has to survive
    // that and report it.
    ASSERT_EQ(prlimit(Program().Id(), RLIMIT_FSIZE, &size, nullptr), 0);
    StartRecording();
    Ui().Control(kTipDialog, "录制过程出现异常！");

    ASSERT_EQ(Recordings().size(), 1U);
    EXPECT_EQ(ListedFiles(), Recordings());
    // More than 2 of the roughly 3 seconds must still decode, so what was written before the
    // failure is kept and playable.
    EXPECT_GT(ToneSeconds(Decode(Recordings().front()), kMicTone), 2);
}

} // namespace
} // namespace mivo::test
