/*
 * Covers the start of the program and what it finds then: a fresh home, a missing library, a copy
 * that is already running, the remains of a killed recording, bad settings, or a desktop that
 * lacks services. Settings files and leftovers are put in place before Start(), and the results
 * are read from the windows, the recordings on disk and the list of recordings. Tests on
 * ProgramStart get a screen with compositor and tray; the BareDesktop ones do without the fixture
 * and set up a poorer environment themselves. Tests with a second start rely on both runs sharing
 * one home.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

#include "support/program/program_rig.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

using testing::HasSubstr;
using testing::Not;

struct ProgramStart : testing::Test, ProgramRig {
    ProgramStart() : ProgramRig({.screen = {.compositor = true, .tray = true}}) {}
};

TEST_F(ProgramStart, FirstStartShowsTheWindowTheBallAndTheTrayIcon) {
    // Makes sure that this really is a first start and no earlier run has left data.
    ASSERT_FALSE(exists(DataFolder()));
    Start();

    EXPECT_EQ(Ui().Window(kMainWindow).title, "Mivo电脑录音软件(Fenwa版)");
    EXPECT_EQ(Ui().Control(kMainWindow, "txt_state").text, "开始\nCtrl+F2");
    EXPECT_TRUE(Ui().Control(kMainWindow, "btn_start").enabled);
    EXPECT_FALSE(Ui().Control(kMainWindow, "btn_stop").enabled);

    const UiWindow ball = Ui().Window(kBall);
    // The ball is 240 pixels wide and starts 255 from the right edge, which leaves a gap of 15: on
    // a screen 1280 wide it would reach from 1025 to 1265.
    EXPECT_EQ(ball.rect, (Rect{Desktop().Bounds().width - 255, 60, 240, 92}));
    // The window's state may be set only after the window has appeared, so it is polled.
    // testing::Value turns the matcher into the bool that WaitUntil needs.
    EXPECT_TRUE(WaitUntil([&] {
        return testing::Value(Desktop().WindowProperty(ball.id, "_NET_WM_STATE"),
                              testing::AllOf(HasSubstr("ABOVE"), HasSubstr("SKIP_TASKBAR")));
    }));
    EXPECT_TRUE(WaitUntil([&] { return Desktop().TrayIcon().has_value(); }));

    Terminate();
    EXPECT_THAT(Program().Errors(), Not(HasSubstr("mivo.kit")));
    // Looks for crash dumps only after the program has ended, in each folder where one might have
    // been dropped.
    for (const auto& folder : {DataFolder(), Executable().parent_path(), std::filesystem::current_path()}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_NE(entry.path().extension(), ".dmp");
        }
    }
}

TEST_F(ProgramStart, ACrashLibraryThatCantBeLoadedIsShownOnceTheWindowIsUp) {
    const TempDir folder;
    // The copy runs from a folder of its own that holds only libadv.so, so the crash library is
    // missing without touching the real build folder.
    copy_file(Executable(), folder / "mivo-recorder");
    create_symlink(Executable().parent_path() / "libadv.so", folder / "libadv.so");
    // First there is no library; then it is one without the export.
    for (const char* text : {"无法加载DLL,catchhelper.dll", "无法获取导出函数,getBLLDumpCatchMgrExportInterface"}) {
        SCOPED_TRACE(text);
        Start({}, folder / "mivo-recorder");
        EXPECT_EQ(Ui().Window(kTipDialog).title, "提示");
        Ui().Control(kTipDialog, text);
        Ui().Click(kTipDialog, "确定");
        Ui().WaitUntilClosed(kTipDialog);
        Terminate();
        std::error_code exists;
        // A loadable library under the crash library's name, but without its export, prepares the
        // second round. That round comes here again when the link already exists; with the
        // error_code the call reports this instead of throwing.
        create_symlink(Executable().parent_path() / "libadv.so", folder / "libcatchhelper.so", exists);
    }
}

TEST_F(ProgramStart, TheClearEdgeOfTheBallLetsClicksThrough) {
    Start();
    // On this screen the ball's window covers the main window's close button, but its pill does not.
    const Rect ball = Ui().Window(kBall).rect;
    const Point close = Ui().Control(kMainWindow, "btn_close").rect.Centre();
    // If the button weren't under the ball's window, the click below would prove nothing.
    ASSERT_TRUE(close.x >= ball.x && close.x < ball.x + ball.width && close.y >= ball.y &&
                close.y < ball.y + ball.height);
    Ui().Click(kMainWindow, "btn_close");
    // The prompt belongs to the main window's close button, so its appearance shows that the click
    // went through.
    Ui().Window("dlg_tipClose");
}

TEST_F(ProgramStart, ASecondStartRaisesTheFirstCopy) {
    Start();
    const WindowId window = Ui().Window(kMainWindow).id;
    Ui().Click(kMainWindow, "btn_min");
    // A minimised window has no rectangle here; waiting for that makes its return below a real
    // change.
    ASSERT_TRUE(WaitUntil([&] { return !Desktop().WindowRect(window); }));

    Process second({Executable()});
    // The second copy hands over to the first and leaves quietly, with status 0 and no output.
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(second.Errors(), "");
    EXPECT_TRUE(WaitUntil([&] { return Desktop().WindowRect(window) && Desktop().ActiveWindow() == window; }));
}

TEST_F(ProgramStart, AKilledCopyBlocksNothingAndLosesNoListedRecording) {
    Start();
    const auto before = Record();
    Program().Signal(SIGKILL);
    ASSERT_TRUE(Program().Wait());

    Start();
    // Uses the hot key and not the button, which shows that the killed copy no longer holds it.
    Desktop().Key("ctrl+F2");
    WaitForClock(1);
    Terminate();
    // The newest comes first: the take that Terminate() cut off, then the one from before the
    // kill.
    EXPECT_THAT(ListedFiles(), testing::ElementsAre(testing::_, before));
}

/// A take that a kill cuts short, in a format, with splitting into files of 3 s on or off.
struct KilledTake {
    // The number of the format as the settings file stores it, hence text.
    const char* format;
    bool split;
    /// An M4A file keeps its index at the end, which a killed program never writes.
    bool plays;
};

struct KilledRecording : ProgramStart, testing::WithParamInterface<KilledTake> {};

TEST_P(KilledRecording, IsListedAtTheNextStartOnceAndOnTopWhenItPlays) {
    const KilledTake take = GetParam();
    // Has to be written before the start, so that the program reads it. The split time is in
    // milliseconds.
    WriteSettings(
        "config-output.ini", "OUTPUT",
        {{"output_format", take.format}, {"output_open_split", take.split ? "1" : "0"}, {"output_split_time", "3000"}});
    Start();
    StartRecording();
    // With splitting on, the first file is whole and listed, and the second has run a couple of seconds.
    const std::size_t files = take.split ? 2 : 1;
    // A file is listed only when it is finished, so the list is one behind the disk: 1 of 2 with
    // splitting, 0 of 1 without.
    ASSERT_TRUE(WaitUntil([&] { return Recordings().size() == files && ListedFiles().size() == files - 1; }));
    if (take.split) {
        // The clock starts again with the second file; until the next tick it may still show the first one's end.
        ASSERT_TRUE(WaitUntil([&] { return Clock() < 2; }));
        WaitForClock(2);
    } else {
        WaitForClock(Clock() + 2);
    }
    const std::vector<std::filesystem::path> listed = ListedFiles();
    Program().Signal(SIGKILL);
    ASSERT_TRUE(Program().Wait());

    const std::vector<std::filesystem::path> onDisk = Recordings();
    ASSERT_EQ(onDisk.size(), files);
    // The killed file is the one on disk that wasn't listed. There must be one, as the disk holds
    // one file more than the list did; otherwise this would dereference the end.
    const std::filesystem::path killed = *std::ranges::find_if(
        onDisk, [&](const std::filesystem::path& file) { return std::ranges::find(listed, file) == listed.end(); });
    Start();
    std::vector<std::filesystem::path> now = ListedFiles();
    if (!take.plays) {
        // A file that can't be played must stay out of the list, which is otherwise unchanged.
        EXPECT_ANY_THROW(Probe(killed));
        EXPECT_EQ(now, listed);
    } else {
        // About two seconds were recorded, but the last part may not have reached the disk, so one
        // is enough.
        EXPECT_GE(Decode(killed).Seconds(), 1);
        ASSERT_FALSE(now.empty());
        EXPECT_EQ(now.front(), killed);
        // Sorted only after the check of the top entry, for comparison with the files on disk;
        // being equal also rules out duplicates.
        std::ranges::sort(now);
        EXPECT_EQ(now, onDisk);
    }
    // A further start has nothing more to add.
    Restart();
    EXPECT_EQ(ListedFiles().size(), take.plays ? files : files - 1);
}

INSTANTIATE_TEST_SUITE_P(By, KilledRecording,
                         testing::Values(KilledTake{"1", false, true}, KilledTake{"2", true, true},
                                         KilledTake{"6", false, false}),
                         [](const auto& take) {
                             // Builds names such as PlaysSplit2 or DoesNotPlayWhole6. gtest
                             // requires them to be unique and wants only letters and digits.
                             return std::string(take.param.plays ? "Plays" : "DoesNotPlay") +
                                    (take.param.split ? "Split" : "Whole") + take.param.format;
                         });

TEST_F(ProgramStart, SettingsOutOfRangeFallBackToTheDefaults) {
    WriteSettings("config-output.ini", "OUTPUT",
                  {{"output_device", "7"},
                   {"output_format", "99"},
                   {"output_samplerate", "0"},
                   {"output_channel", "-1"},
                   {"output_open_split", "1"},
                   {"output_split_time", "0"}});
    Start();
    EXPECT_TRUE(Ui().Control(kMainWindow, "rb_mix").checked);

    const FileFacts facts = Probe(Record());
    EXPECT_EQ(std::tie(facts.codec, facts.rate, facts.channels), std::tuple("mp3", 44100, 2));
    // Splitting is switched on with a length of 0; a single file shows that this didn't cut the
    // recording to pieces.
    EXPECT_EQ(Recordings().size(), 1U);
}

TEST_F(ProgramStart, AQualityThatTheFormatDoesNotOfferGivesWayToTheOneShown) {
    WriteSettings("config-output.ini", "OUTPUT", {{"output_format", "4"}, {"output_quality", "256"}});
    Start();
    EXPECT_NE(Ui().Control(kMainWindow, "quality_cb").text, "");
    EXPECT_EQ(Probe(Record()).codec, "flac");
    // Ends the program before its settings file is read, so that what it writes on leaving is
    // included.
    Terminate();
    // std::stod throws on empty text, so the entry must still hold a number, though no longer 256.
    EXPECT_NE(std::stod(ReadSettings("config-output.ini")["output_quality"]), 256);
}

TEST(BareDesktop, WithoutASoundServerTrayOrCompositorTheProgramRunsAndOffersNoStart) {
    ProgramRig rig({.soundServer = false});
    rig.Start();
    EXPECT_FALSE(rig.Ui().Control(kMainWindow, "btn_start").enabled);
    EXPECT_TRUE(WaitUntil([&] { return !rig.Ui().Control(kBall, "flow_start").enabled; }));

    // Where a compositor would draw the shadow, the desktop shows, and not black.
    for (const char* window : {kMainWindow, kBall}) {
        const Rect place = rig.Ui().Window(window).rect;
        // Three pixels inside the bottom right corner, where the window has only its shadow.
        const Point corner{place.x + place.width - 3, place.y + place.height - 3};
        EXPECT_TRUE(WaitUntil([&] { return rig.Desktop().Pixel(corner) == Screen::kDesktopColour; })) << window;
    }

    // A sound server that comes up later must be noticed by the running program. It lives until
    // the end of the test, so it outlasts Terminate().
    const SoundServer lateServer;
    EXPECT_TRUE(WaitUntil([&] {
        return rig.Ui().Control(kMainWindow, "btn_start").enabled && rig.Ui().Control(kBall, "flow_start").enabled;
    }));
    rig.Terminate();
}

TEST(BareDesktop, WithoutADisplayTheProgramSaysSoInOneLine) {
    // Two cases with one expected outcome: DISPLAY named without a value, and a display number
    // that can't be reached.
    for (const char* display : {"DISPLAY", "DISPLAY=:4095"}) {
        Process program({ProgramRig::Executable()}, {.environment = {display, "QT_QPA_PLATFORM"}});
        EXPECT_EQ(program.Wait(), 1);
        // The pattern has to match the whole output, and [^\n]* can't cross a line end, so any
        // second line fails the test.
        EXPECT_THAT(program.Errors(), testing::MatchesRegex("mivo-recorder: no display[^\n]*\n"));
    }
}

} // namespace
} // namespace mivo::test
