/*
 * Drives the program's real settings dialog by mouse and keyboard and checks that each change
 * shows outside the dialog: in recorded files, the ball, the autostart folder, hot keys or sound
 * streams. The fixture joins the program rig to a gtest fixture and adds helpers to open a page,
 * flip a box, run a device test and close the dialog. Many tests then restart the program and look
 * again, so that the stored value is covered as well as the immediate effect. The program reacts
 * in its own time, so the checks mostly poll with WaitUntil, and a step that depends on an earlier
 * one waits for its visible result first.
 */
#include <gmock/gmock.h>

#include <random>

#include "support/program/program_rig.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

using testing::ElementsAre;

constexpr char kSettings[] = "dlg_option_more";
constexpr char kGeneralPage[] = "通用设置";
constexpr char kSoundPage[] = "声音设置";
constexpr char kEffectsPage[] = "声音优化";
constexpr char kHotKeyPage[] = "快捷键";
constexpr char kTagPage[] = "ID3设置";
constexpr char kProductFolder[] = "Mivo电脑录音软件(Fenwa版)";

struct SettingsDialog : testing::Test, ProgramRig {
    // The page's name serves both as the thing to click and as the control whose checked state
    // proves that the page is up. The main window must be able to take a click. A failed ASSERT in
    // here leaves only this helper, not the test that called it.
    void Open(const std::string& page) {
        Ui().Click(kMainWindow, "btn_set");
        Ui().Click(kSettings, page);
        ASSERT_TRUE(WaitUntil([&] { return Control(page).checked; }));
    }

    // Returns only when the dialog is gone, so that a following click on the main window or
    // another Open() can't meet the old one.
    void Close() {
        Ui().Click(kSettings, "btn_close");
        Ui().WaitUntilClosed(kSettings);
    }

    UiControl Control(const std::string& name) { return Ui().Control(kSettings, name); }

    // Reads the state before the click and waits for the opposite, so it works in both directions;
    // the caller has to know the starting state. Two calls in a row restore the box.
    void Toggle(const std::string& box) {
        const bool before = Control(box).checked;
        Ui().Click(kSettings, box);
        ASSERT_TRUE(WaitUntil([&] { return Control(box).checked != before; })) << box;
    }

    // Tells whether the wanted state was reached in time, not whether the ball is visible:
    // BallIsOnShow(false) is true once the ball has gone.
    [[nodiscard]] bool BallIsOnShow(bool shown) {
        return WaitUntil([&] { return Ui().FindWindow(kBall).has_value() == shown; });
    }

    // The button's caption turns into the one for stopping once the test runs, so waiting for it
    // keeps callers from reading the level too early.
    void StartTest(const std::string& device) {
        Ui().Click(kSettings, "btn_test_" + device);
        Ui().WaitForText(kSettings, "btn_test_" + device, "停止检测");
    }

    // The bar's value comes as text; std::stoi throws if it doesn't start with a number, which
    // fails the test.
    int Level(const std::string& device) { return std::stoi(Control("prog_test_" + device).value); }
};

TEST_F(SettingsDialog, TheFolderAndTheSplitLengthReachTheRecordingAndLast) {
    const TempDir chosen;
    // The empty last part gives the path a closing slash, the form in which the dialog shows it
    // while check_newDir is set.
    const std::filesystem::path folder = chosen.Path() / kProductFolder / "";
    Start();
    Open(kGeneralPage);
    const WindowId dialog = Ui().Window(kSettings).id;
    Ui().Click(kSettings, "btn_select");
    // Typing must wait until another window than the settings is active. The check against 0 keeps
    // a moment without an active window from passing as the folder chooser.
    ASSERT_TRUE(WaitUntil([&] { return Desktop().ActiveWindow() != dialog && Desktop().ActiveWindow() != 0; }));
    Desktop().Type(chosen.Path() / ""); // With the slash, no list of completions is left to take the key.
    Desktop().Key("Return");
    Ui().WaitForText(kSettings, "edit_path", folder.string());
    // With the box off, the chosen folder is used bare; the second toggle brings the product
    // folder back, and the rest of the test counts on that.
    Toggle("check_newDir");
    EXPECT_EQ(Control("edit_path").text, chosen.Path());
    Toggle("check_newDir");
    Ui().Click(kSettings, "btn_open");
    // equivalent() compares what is on disk and not the spelling, so a closing slash makes no
    // difference, but the folder has to exist by now.
    EXPECT_TRUE(equivalent(std::filesystem::path(Launched().WaitForCall(0).back()), folder));

    Toggle("check_split");
    // Typed text and what becomes of it: too large is capped, a second dot, a minus and a comma
    // are dropped, and an empty field becomes the minimum. The order matters, as the last pair
    // stays in force: 0.1 minutes make the 6-second files below.
    const std::pair<const char*, const char*> lengths[] = {
        {"100000", "99999"}, {"0.5", "0.5"}, {"1.2.-,5", "1.25"}, {"", "0.1"}};
    for (const auto& [typed, shown] : lengths) {
        Ui().Fill(kSettings, "edit_duration", typed);
        Ui().WaitForText(kSettings, "edit_duration", shown);
    }
    Close();
    StartRecording();
    // Gets close to the end of the first 6-second file, so that the low clock readings below can
    // only belong to the second one.
    WaitForClock(5);
    // Both clocks start again with the second file.
    ASSERT_TRUE(WaitUntil([&] { return Recordings(folder).size() == 2 && Clock() <= 1; }));
    // Compared as text, which orders times correctly because each part has two digits.
    ASSERT_TRUE(WaitUntil([&] { return Ui().Control(kBall, "flow_time").text <= "00:00:01"; }));
    StopRecording();
    EXPECT_TRUE(WaitUntil([&] { return ListedFiles().size() == Recordings(folder).size(); }));
    // The list has the newest file on top, so the last entry is the first file, cut at 0.1
    // minutes, or 6 s.
    EXPECT_NEAR(Probe(ListedFiles().back()).seconds, 6, 0.2);
    Ui().Click(kListWindow, "btn_close");

    Restart();
    Open(kGeneralPage);
    EXPECT_EQ(Control("edit_path").text, folder);
    // A length read from the settings is shown with two decimals, unlike the "0.1" put in for the
    // empty field.
    EXPECT_EQ(Control("edit_duration").text, "0.10");
    EXPECT_TRUE(Control("check_split").checked);
}

TEST_F(SettingsDialog, NoFieldThatTakesTypingHasTheKeyboardAtFirst) {
    Start();
    // Doesn't use Open(), whose click on a tab could itself move the focus.
    Ui().Click(kMainWindow, "btn_set");
    EXPECT_TRUE(WaitUntil([&] { return Control("edit_path").focused; }));
}

// Compares a pixel of the tab with the same spot in a tab that is neither selected nor under the
// pointer, so no colour has to be written down here.
TEST_F(SettingsDialog, ATabLooksHoveredOnlyWhileThePointerIsOverIt) {
    Start();
    Open(kGeneralPage);
    const Rect tab = Control(kHotKeyPage).rect;
    const Rect idleTab = Control(kEffectsPage).rect;
    const Rect dialog = Ui().Window(kSettings).rect;
    // The same place in each tab, clear of its icon and its title.
    const auto looksHovered = [&] {
        return Desktop().Pixel({tab.x + 19, tab.y + 8}) != Desktop().Pixel({idleTab.x + 19, idleTab.y + 8});
    };
    // Two ways to leave a tab at the same height: onto the page inside the dialog, 150 pixels
    // right of the tab, and out of the dialog altogether, 40 pixels left of its edge.
    const Point onThePage{tab.x + tab.width + 150, tab.Centre().y};
    const Point offTheDialog{dialog.x - 40, tab.Centre().y};
    for (const Point away : {onThePage, offTheDialog}) {
        Desktop().MoveMouse(tab.Centre());
        // Each round must see the hovered look first; otherwise its disappearance would prove
        // nothing.
        ASSERT_TRUE(WaitUntil(looksHovered));
        Desktop().MoveMouse(away);
        EXPECT_TRUE(WaitUntil([&] { return !looksHovered(); })) << away.x;
    }
}

TEST_F(SettingsDialog, AFolderThatCannotBeMadeAndAnImpossibleLengthAreCaught) {
    // /dev/null is no directory, so nothing can be created below it. The length is stored in
    // milliseconds: 7000000000 is about 116,667 minutes, above the cap of 99999, and it doesn't
    // fit into 32 bits either.
    WriteSettings("config-output.ini", "OUTPUT", {{"output_dir", "/dev/null/x"}, {"output_split_time", "7000000000"}});
    Start();
    Open(kGeneralPage);
    EXPECT_EQ(Control("edit_duration").text, "99999.00");
    Ui().Click(kSettings, "btn_open");
    Ui().Control(kTipDialog, "当前路径不存在，请更换输出目录");
    // Nothing may be launched for a folder that doesn't exist; the tip takes its place.
    EXPECT_THAT(Launched().Calls(), testing::IsEmpty());
    Terminate();
}

TEST_F(SettingsDialog, TheBallAndTheStartAtLogOnFollowTheirBoxesAndLast) {
    // Needs XDG_CONFIG_HOME to be set, since a path can't be built from a null pointer.
    const auto autostart = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "autostart";
    Start();
    Open(kGeneralPage);
    ASSERT_TRUE(BallIsOnShow(true));
    Toggle("check_showFlowDesktop");
    EXPECT_TRUE(BallIsOnShow(false));
    Toggle("check_autoOpen");
    // Recordings() serves here merely to list the files of a folder; the single one must name the
    // program's executable.
    ASSERT_TRUE(WaitUntil([&] { return Recordings(autostart).size() == 1; }));
    EXPECT_THAT(ReadFile(Recordings(autostart).front()), testing::HasSubstr(Executable()));
    Close();
    StartRecording();
    // Two separate boxes are at work: with the desktop one off, the ball still comes back for a
    // recording, until the second box, toggled next, forbids that too.
    EXPECT_TRUE(BallIsOnShow(true));
    Open(kGeneralPage);
    Toggle("check_showFlowRecording");

    Restart();
    StartRecording();
    WaitForClock(1);
    // Looks just once, and only after a second of recording, when a ball that was going to appear
    // has had its time.
    EXPECT_FALSE(Ui().FindWindow(kBall));
    // A start with the box already set must not add a second entry.
    EXPECT_EQ(Recordings(autostart).size(), 1U);
    Open(kGeneralPage);
    Toggle("check_autoOpen");
    EXPECT_TRUE(WaitUntil([&] { return Recordings(autostart).empty(); }));
}

TEST_F(SettingsDialog, TheChosenDevicesAreRecordedAndLast) {
    // Two microphones of one make: the name alone doesn't say which is meant.
    Audio().PlugMicrophone({"left", "Headset"});
    Audio().PlugMicrophone({"right", "Headset"});
    Audio().PlugSpeakers({"hdmi", "Monitor"});
    // Each device plays a tone of its own, so the tones in a recording tell which devices were
    // captured. 900 Hz comes from the microphone that shares its name with the chosen one.
    const std::pair<const char*, double> unwanted[] = {{"mic", 300}, {"speakers", 600}, {"left", 900}};
    for (const auto& [device, tone] : unwanted) {
        Audio().Play(device, Tone(tone));
    }
    Audio().Play("right", Tone(1200));
    Audio().Play("hdmi", Tone(1500));
    Start();
    Open(kSoundPage);
    Ui().Choose(kSettings, "cbx_speaker", "Monitor (loopback)");
    Ui().Click(kSettings, "cbx_mic");
    // The index picks the second of the two equal names, the one plugged in as "right"; the 1200
    // Hz in the recording confirm it, because the text shown is the same for both.
    Ui().Click("dropdown", "Headset", 1);
    Ui().WaitForText(kSettings, "cbx_mic", "Headset");
    Close();

    // Judges by sound alone, and so can tell after the restart which of the two headsets was
    // remembered.
    const auto expectTheChosenOnes = [&] {
        const Sound sound = Decode(Record(2));
        EXPECT_GT(ToneLevel(sound, 1200), 0.05);
        EXPECT_GT(ToneLevel(sound, 1500), 0.05);
        for (const auto& [device, tone] : unwanted) {
            EXPECT_LT(ToneLevel(sound, tone), 0.01) << device;
        }
    };
    expectTheChosenOnes();
    Restart();
    Open(kSoundPage);
    EXPECT_EQ(Control("cbx_speaker").text, "Monitor (loopback)");
    Close();
    expectTheChosenOnes();
}

TEST_F(SettingsDialog, EachEffectReachesItsOwnSourceAndLasts) {
    // Tone() only provides a sound of the right length here; every sample is then replaced by
    // noise. The generator has its default seed, so the noise repeats from run to run.
    Sound noise = Tone(0, 2);
    std::minstd_rand random;
    std::ranges::generate(noise.samples, [&] { return std::uniform_int_distribution(-1000, 1000)(random); });
    const Sound whisper = Tone(440, 1, 0.02);
    const struct {
        const char* box;
        const char* source;
        const char* device;
        // A reference, so the sounds declared above must outlive this table.
        const Sound& sound;
        // The bound on output level divided by input level. Noise spread evenly over ±1000 has an
        // RMS of about 577, so a limit of 0.4 leaves it at most about 231.
        testing::Matcher<double> gain;
    } effects[] = {
        {"check_SpeakerAgc", "rb_speaker", SoundServer::kSpeakers, whisper, testing::Gt(1.5)},
        {"check_microNs", "rb_mic", SoundServer::kMic, noise, testing::Lt(0.4)},
        {"check_microAgc", "rb_mic", SoundServer::kMic, whisper, testing::Gt(1.5)},
    };
    Start();
    for (const auto& [box, source, device, sound, gain] : effects) {
        Audio().Play(device, sound);
        Ui().Click(kMainWindow, source);
        Open(kEffectsPage);
        Toggle(box);
        Close();
        // Only the last of the three seconds counts, which leaves an effect time to settle.
        EXPECT_THAT(Rms(Decode(Record(3)).Last(1)) / Rms(sound), gain) << box;

        Restart();
        Open(kEffectsPage);
        // Exactly the box of this round may be set after the restart, which also catches two
        // effects stored under one name.
        for (const auto& other : effects) {
            EXPECT_EQ(Control(other.box).checked, other.box == box) << other.box;
        }
        // Switches the effect off again, since the next round expects every other box to be clear.
        Toggle(box);
        Close();
    }
}

TEST_F(SettingsDialog, AChangedHotKeyWorksAtOnceAndTheOldOneStops) {
    Start();
    Open(kHotKeyPage);
    Ui().Click(kSettings, "hk_startRecord");
    // The key must not be pressed before the field has the focus, or the field wouldn't take it.
    ASSERT_TRUE(WaitUntil([&] { return Control("hk_startRecord").focused; }));
    Desktop().Key("ctrl+shift+F9");
    Ui().WaitForText(kSettings, "hk_startRecord", "Ctrl+Shift+F9");

    // The old key is free again: it reaches the field in place of starting a recording.
    Ui().Click(kSettings, "hk_showFlow");
    ASSERT_TRUE(WaitUntil([&] { return Control("hk_showFlow").focused; }));
    Desktop().Key("ctrl+F2");
    Ui().WaitForText(kSettings, "hk_showFlow", "Ctrl+F2");
    // The first press set the key; this second one uses it, and the ball goes.
    Desktop().Key("ctrl+F2");
    EXPECT_TRUE(BallIsOnShow(false));
    Desktop().Key("ctrl+shift+F9");
    WaitForState(State::Recording);

    Restart();
    Ui().WaitForText(kMainWindow, "txt_state", "开始\nCtrl+Shift+F9");
    // Hiding the ball by its key lasts only until the program ends, while the new key itself is
    // kept.
    ASSERT_TRUE(BallIsOnShow(true));
    Desktop().Key("ctrl+shift+F9");
    WaitForState(State::Recording);
}

TEST_F(SettingsDialog, TheDefaultTagsReachTheRecordingAndLast) {
    // The field in the dialog, the tag's key in the file and the text. The year ends up under
    // "date".
    const std::tuple<const char*, const char*, const char*> tags[] = {
        {"edit_title", "title", "Minutes"}, {"edit_artist", "artist", "The board"}, {"edit_genre", "genre", "Speech"},
        {"edit_album", "album", "Q3"},      {"edit_year", "date", "2031"},
    };
    Start();
    Open(kTagPage);
    for (const auto& [edit, key, text] : tags) {
        Ui().Fill(kSettings, edit, text);
    }
    // The year field was filled last and still has the keyboard. It must refuse the minus, as the
    // checks below expect a plain "2031".
    Desktop().Type("-");
    Close();
    FileFacts facts = Probe(Record());

    Restart();
    Open(kTagPage);
    for (const auto& [edit, key, text] : tags) {
        EXPECT_EQ(facts.tags[key], text);
        EXPECT_EQ(Control(edit).text, text);
    }
}

TEST_F(SettingsDialog, TheSpeakerTestPlaysOnTheChosenOutputAndEndsByItself) {
    Audio().PlugSpeakers({"hdmi", "Monitor"});
    // Both listeners start before the test does, one on the chosen output and one on the default,
    // so that sound on the wrong output is noticed too.
    const Listener chosen("hdmi.monitor");
    const Listener standard("speakers.monitor");
    Start();
    Open(kSoundPage);
    Ui().Choose(kSettings, "cbx_speaker", "Monitor (loopback)");
    StartTest("speaker");
    EXPECT_TRUE(WaitUntil([&] { return Level("speaker") > 10; }));
    // Nobody clicks the button again: its caption has to return by itself when the sound is over.
    Ui().WaitForText(kSettings, "btn_test_speaker", "检测扬声器");
    EXPECT_EQ(Level("speaker"), 0);
    EXPECT_GT(Peak(chosen.Heard()), 0.1);
    EXPECT_EQ(Peak(standard.Heard()), 0);

    Ui().Click(kSettings, "btn_open_micro_sys");
    EXPECT_THAT(Launched().WaitForCall(0), ElementsAre("pavucontrol", "--tab=4"));
}

TEST_F(SettingsDialog, TheMicrophoneTestPlaysBackAndGivesWayToTheSpeakerTest) {
    Audio().Play(SoundServer::kMic, Tone(700, 1, 0.5));
    const Listener speakers("speakers.monitor");
    Start();
    Open(kSoundPage);
    StartTest("micro");
    // A tone at half of full scale has to show as about 50, so the bar reads as a percentage.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(Level("micro") - 50) <= 2; }));
    EXPECT_TRUE(WaitUntil([&] { return ToneSeconds(speakers.Heard(), 700, 0.4) > 0.5; }));

    StartTest("speaker");
    // Needs no wait: once the speaker test shows as running, the microphone test must already be
    // over.
    EXPECT_EQ(Control("btn_test_micro").text, "检测麦克风");
    EXPECT_EQ(Level("micro"), 0);
}

TEST_F(SettingsDialog, SoundBelowTheMiddleLineLeavesTheBarEmpty) {
    // A steady negative signal followed by a tone at half scale. A bar that measured by magnitude
    // would show about 3 for -1000 out of 32768, and not 0.
    Sound belowAndTone{.samples = std::vector<std::int16_t>(96000, -1000)};
    belowAndTone.Append(Tone(700, 1, 0.5));
    Audio().Play(SoundServer::kMic, belowAndTone);
    Start();
    Open(kSoundPage);
    StartTest("micro");
    // The bar has to rise first, because an empty bar at the start would satisfy the next check
    // without any sound arriving.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(Level("micro") - 50) <= 2; }));
    EXPECT_TRUE(WaitUntil([&] { return Level("micro") == 0; }));
}

TEST_F(SettingsDialog, ClosingOrExitingDuringATestEndsIt) {
    Start();
    for (const char* device : {"speaker", "micro"}) {
        Open(kSoundPage);
        StartTest(device);
        Close();
        // This test plays nothing of its own, so any remaining stream would belong to the program.
        EXPECT_TRUE(WaitUntil([&] { return Audio().CountCaptureStreams() + Audio().CountPlaybackStreams() == 0; }));
    }
    Open(kSoundPage);
    StartTest("micro");
    // The last test is still running in an open dialog when the program is told to end.
    Terminate();
}

TEST_F(SettingsDialog, NoTestRunsDuringARecording) {
    // Long enough to sound through the whole test, so any playback of the microphone would be
    // caught.
    Audio().Play(SoundServer::kMic, Tone(1000, 30));
    Start();
    Ui().Click(kMainWindow, "rb_speaker");
    const int played = Audio().CountPlaybackStreams(); // The tone in front of the microphone.
    Open(kSoundPage);
    StartTest("micro");
    EXPECT_TRUE(WaitUntil([&] { return Level("micro") > 0; }));
    // Played back, the microphone would get into the recording of the system sound.
    Desktop().Key("ctrl+F2");
    WaitForState(State::Recording);
    // The start of the recording has ended the device test without a click.
    Ui().WaitForText(kSettings, "btn_test_micro", "检测麦克风");

    Ui().Click(kSettings, "btn_test_speaker");
    Ui().Control(kTipDialog, "软件正在录制中，请先停止录制后再使用检测语音声音功能");
    // Compared with the earlier count and not with zero, because the tone's own stream goes on
    // playing.
    EXPECT_EQ(Audio().CountPlaybackStreams(), played);
    Ui().Click(kTipDialog, "btn_ok");
    Ui().WaitUntilClosed(kTipDialog); // The settings take no click while the tip is modal.
    Close();
    WaitForClock(1);
    StopRecording();
    ASSERT_TRUE(WaitUntil([&] { return !ListedFiles().empty(); }));
    EXPECT_LT(PeakToneLevel(Decode(ListedFiles().front()), 1000), 0.01);
}

TEST_F(SettingsDialog, TheListsFollowTheDevicesAndTheMainWindowDoesAgainAfterwards) {
    Audio().PlugMicrophone({"usb", "Headset"});
    Start();
    Ui().Click(kMainWindow, "rb_mic");
    Open(kSoundPage);
    Ui().Choose(kSettings, "cbx_mic", "Headset");
    StartTest("micro");

    // The device goes away while it is both chosen and under test: the list falls back to the
    // system default and the test stops.
    Audio().Unplug("usb");
    Ui().WaitForText(kSettings, "cbx_mic", "系统默认");
    EXPECT_EQ(Control("btn_test_micro").text, "检测麦克风");
    Audio().PlugMicrophone({"usb", "Headset"});
    // The choice is remembered while its device is away, so plugging it in again selects it
    // without a click.
    Ui().WaitForText(kSettings, "cbx_mic", "Headset");
    Audio().Unplug("usb");
    Audio().Unplug(SoundServer::kMic);
    Ui().WaitForText(kSettings, "cbx_mic", "无可用设备");
    EXPECT_FALSE(Control("btn_test_micro").enabled);

    Close();
    // With the dialog closed, the main window has to follow the devices itself. Its source is the
    // microphone alone, so without one it offers no start.
    EXPECT_TRUE(WaitUntil([&] { return !Ui().Control(kMainWindow, "btn_start").enabled; }));
    Audio().PlugMicrophone({"usb", "Headset"});
    EXPECT_TRUE(WaitUntil([&] { return Ui().Control(kMainWindow, "btn_start").enabled; }));
}

} // namespace
} // namespace mivo::test
