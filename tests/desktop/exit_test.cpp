/*
 * Ends the real program through its close prompt, through signals and by killing its window's
 * connection, then checks the exit code, the saved settings and the listed files. The fixture is
 * itself the rig, so tests call the rig's methods directly. Tests that interrupt a recording begin
 * with StartLongTake and call ExpectEveryFileFinishedAndListedOnce after the program has ended,
 * when nothing can complete a file any more.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "support/program/program_rig.h"
#include "support/sound_file.h"

namespace mivo::test {
namespace {

using testing::ElementsAre;

constexpr char kClosePrompt[] = "dlg_tipClose";
constexpr char kExitQuestion[] = "软件正在录制中，您确定要关闭吗？";

struct Exit : testing::Test, ProgramRig {
    /// Records both sources into FLAC, whose header tells the length only once the file has been finished.
    void StartLongTake(Settings more = {}) {
        more["output_format"] = "4";
        more["output_quality"] = "5";
        WriteSettings("config-output.ini", "OUTPUT", more);
        Start();
        StartRecording();
        WaitForClock(1);
    }

    void ExpectEveryFileFinishedAndListedOnce() {
        std::vector<std::filesystem::path> files = Recordings();
        ASSERT_FALSE(files.empty());
        EXPECT_GE(Probe(files.front()).seconds, 0.9);
        // The list has the newest file on top, so the order is turned round. Comparing whole
        // vectors catches a missing entry as well as a doubled one.
        std::ranges::reverse(files);
        EXPECT_EQ(ListedFiles(), files);
    }

    void CloseAndConfirmThePrompt() {
        Ui().Click(kMainWindow, "btn_close");
        Ui().Click(kClosePrompt, "btn_ok");
    }
};

TEST_F(Exit, ThePromptCanBeCancelledAndRemembersToMinimise) {
    Start();
    Ui().Click(kMainWindow, "btn_close");
    EXPECT_TRUE(Ui().Control(kClosePrompt, "custom_folder").checked);
    // Ticked and then cancelled: the choice must not be remembered, so the next close has to bring
    // the prompt again.
    Ui().Click(kClosePrompt, "chk_auto");
    Ui().Click(kClosePrompt, "btn_cacel");
    Ui().WaitUntilClosed(kClosePrompt);

    Ui().Click(kMainWindow, "btn_close");
    Ui().Click(kClosePrompt, "original_folder");
    Ui().Click(kClosePrompt, "chk_auto");
    Ui().Click(kClosePrompt, "btn_ok");
    Ui().WaitUntilClosed(kMainWindow);

    Restart();
    Ui().Click(kMainWindow, "btn_close");
    Ui().WaitUntilClosed(kMainWindow);
    EXPECT_FALSE(Ui().FindWindow(kClosePrompt));
    // The key brings the window back, which shows that closing only hid it and the program still
    // runs.
    Desktop().Key("ctrl+F1");
    Ui().Window(kMainWindow);
}

TEST_F(Exit, WhileIdleItSavesTheSettings) {
    Start();
    Ui().Click(kMainWindow, "rb_channel1");
    CloseAndConfirmThePrompt();
    EXPECT_EQ(Program().Wait(), 0);
    EXPECT_EQ(ReadSettings("config-output.ini")["output_channel"], "1");
}

TEST_F(Exit, DuringARecordingItAsksThenFinishesAndListsTheFile) {
    StartLongTake();
    CloseAndConfirmThePrompt();
    Ui().Control(kTipDialog, kExitQuestion);
    Ui().Click(kTipDialog, "btn_no");
    Ui().WaitUntilClosed(kTipDialog);
    // The clock must go on by another second: declining left the recording running.
    WaitForClock(Clock() + 1);

    // The second round closes during a pause, since a paused take has to be finished too.
    Ui().Click(kMainWindow, "btn_start");
    WaitForState(State::Paused);
    CloseAndConfirmThePrompt();
    Ui().Click(kTipDialog, "btn_ok");
    EXPECT_EQ(Program().Wait(), 0);
    ExpectEveryFileFinishedAndListedOnce();
}

TEST_F(Exit, ARecordingThatEndsBehindTheQuestionIsNotWaitedFor) {
    StartLongTake();
    CloseAndConfirmThePrompt();
    Ui().Control(kTipDialog, kExitQuestion);
    // The key stops the recording while the question is still open. Confirming afterwards must end
    // the program at once, with no recording left to wait for.
    Desktop().Key("ctrl+F2");
    Ui().Click(kListWindow, "btn_close");
    Ui().WaitUntilClosed(kListWindow);
    Ui().Click(kTipDialog, "btn_ok");
    EXPECT_EQ(Program().Wait(), 0);
    ExpectEveryFileFinishedAndListedOnce();
}

struct LogOff : Exit, testing::WithParamInterface<int> {};

TEST_P(LogOff, AsksNothingAndSavesEverything) {
    StartLongTake({{"output_open_split", "1"}, {"output_split_time", "2000"}}); // Long enough to show 1 s.
    // Waits for a second file, so that the signal meets one completed split and one still being
    // written.
    ASSERT_TRUE(WaitUntil([&] { return Recordings().size() > 1; }));
    Ui().Click(kMainWindow, "rb_channel1");
    CloseAndConfirmThePrompt();
    Ui().Control(kTipDialog, kExitQuestion);

    // The signal arrives while the question is open, and nobody answers it.
    Program().Signal(GetParam());
    EXPECT_EQ(Program().Wait(), 0);
    ExpectEveryFileFinishedAndListedOnce();
    EXPECT_EQ(ReadSettings("config-output.ini")["output_channel"], "1");
}

INSTANTIATE_TEST_SUITE_P(By, LogOff, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(Exit, LosingTheDisplayLosesNoRecording) {
    StartLongTake();
    // This cuts the program's connection to the display instead of asking the window to close,
    // hence the exit code 1 below.
    RunCommand({"xdotool", "windowkill", std::to_string(Ui().Window(kMainWindow).id)});
    EXPECT_EQ(Program().Wait(), 1);
    ExpectEveryFileFinishedAndListedOnce();
}

TEST_F(Exit, TheEndOfTheLogOnDoesNotListAnEarlierRecordingAgain) {
    Start();
    const auto file = Record();
    Terminate();
    EXPECT_THAT(ListedFiles(), ElementsAre(file));
}

} // namespace
} // namespace mivo::test
