#include <gmock/gmock.h>

#include <csignal>

#include "support/program/program_rig.h"
#include "support/sound_file.h"

namespace mivo::test {
namespace {

using namespace std::chrono_literals;

constexpr double kMicTone = 400;
constexpr double kSpeakerTone = 1500;
/// The longest that a window may keep the user waiting.
constexpr auto kLongestUnanswered = 500ms;
constexpr auto kLongestExit = 3s;

/// The real program with a sound server that stops answering without dying, as SIGSTOP has it. The program's UI thread,
/// which serves all its windows, shows by its heartbeat whether they could have answered.
struct StalledServer : testing::Test, ProgramRig {
    StalledServer() {
        Audio().Play(SoundServer::kMic, Tone(kMicTone));
        Audio().Play(SoundServer::kSpeakers, Tone(kSpeakerTone));
    }

    void StartProgram() {
        Start();
        earlier_ = Recordings();
        listedBefore_ = ListedFiles().size();
    }

    /// The recordings of this test: the program may have run before in the same home.
    std::vector<std::filesystem::path> NewRecordings() const {
        std::vector<std::filesystem::path> files = Recordings();
        std::erase_if(files, [&](const auto& file) { return std::ranges::find(earlier_, file) != earlier_.end(); });
        return files;
    }

    [[nodiscard]] bool ListsNew(std::size_t count) const {
        return WaitUntil([&] { return ListedFiles().size() == listedBefore_ + count; });
    }

    /// Does the action, waits for what it shows, and expects that no window stopped answering meanwhile.
    template <class Action>
    void Answers(const char* what, Action action) {
        const auto begin = std::chrono::steady_clock::now();
        action();
        EXPECT_LT(Ui().LongestSilence(begin), kLongestUnanswered) << what;
    }

    /// Every file is finished and listed, and they hold that much of the microphone's tone together.
    void ExpectFinishedAndListed(double toneSeconds) {
        const std::vector<std::filesystem::path> files = NewRecordings();
        ASSERT_FALSE(files.empty());
        double heard = 0;
        for (const auto& file : files) {
            EXPECT_GT(Probe(file).seconds, 0) << file;
            heard += ToneSeconds(Decode(file), kMicTone);
        }
        std::vector<std::filesystem::path> listed = ListedFiles();
        listed.resize(std::min(listed.size(), files.size()));
        EXPECT_EQ(listed, std::vector(files.rbegin(), files.rend()));
        EXPECT_GT(heard, toneSeconds);
    }

    std::vector<std::filesystem::path> earlier_;
    std::size_t listedBefore_ = 0;
};

enum class Remote { Button, HotKey, Ball };

struct StalledServerBy : StalledServer, testing::WithParamInterface<Remote> {
    void Use(const char* button, const char* ballButton, const char* keys) {
        switch (GetParam()) {
        case Remote::Button:
            return Ui().Click(kMainWindow, button);
        case Remote::HotKey:
            return Desktop().Key(keys);
        case Remote::Ball:
            return Ui().Click(kBall, ballButton);
        }
    }
};

TEST_P(StalledServerBy, RecordPauseResumeAndStopAnswerAndTheNextTakeHasSound) {
    StartProgram();
    Audio().SetFrozen(true);
    Answers("record", [&] {
        Use("btn_start", "flow_start", "ctrl+F2");
        WaitForState(State::Recording);
    });
    Answers("pause", [&] {
        Use("btn_start", "flow_start", "ctrl+F3");
        WaitForState(State::Paused);
    });
    Answers("resume", [&] {
        Use("btn_start", "flow_start", "ctrl+F3");
        WaitForState(State::Recording);
    });
    Answers("stop", [&] {
        Use("btn_stop", "flow_stop", "ctrl+F2");
        WaitForState(State::Idle);
        Ui().Window(kListWindow);
    });
    EXPECT_TRUE(ListsNew(1));

    Audio().SetFrozen(false);
    Record(2);
    ExpectFinishedAndListed(1);
}

INSTANTIATE_TEST_SUITE_P(From, StalledServerBy, testing::Values(Remote::Button, Remote::HotKey, Remote::Ball));

TEST_F(StalledServer, ATakeAskedForDuringTheStallRecordsOnceTheServerAnswers) {
    StartProgram();
    Audio().SetFrozen(true);
    Answers("record", [&] { StartRecording(); });
    EXPECT_EQ(Ui().Control(kBall, "flow_stop").enabled, true);
    Audio().SetFrozen(false);
    ASSERT_TRUE(WaitUntil([&] { return Clock() >= 2; }));
    WaitForClock(Clock() + 2);
    StopRecording();
    ASSERT_TRUE(ListsNew(1));
    ExpectFinishedAndListed(1.5);
}

TEST_F(StalledServer, ATakeUnderWayKeepsItsSoundAndGoesOnAfterTheStall) {
    StartProgram();
    StartRecording();
    const auto begin = std::chrono::steady_clock::now();
    WaitForClock(2);
    Audio().SetFrozen(true);
    Answers("the settings dialog", [&] {
        Ui().Click(kMainWindow, "btn_set");
        Ui().Click("dlg_option_more", "btn_close");
        Ui().WaitUntilClosed("dlg_option_more");
    });
    // Its close has the devices listed again, which the server leaves unanswered: the list must stay as it was.
    EXPECT_FALSE(WaitUntil([&] { return !Ui().Control(kBall, "flow_start").enabled; }, 2500ms));
    Audio().SetFrozen(false);
    WaitForClock(Clock() + 2);
    StopRecording();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(ListsNew(1));
    ExpectFinishedAndListed(3);
    EXPECT_TRUE(Ui().Control(kMainWindow, "btn_start").enabled);
    // This server sends the sound of the stall once it goes on; it is kept, and nothing stands in for it twice.
    EXPECT_NEAR(Probe(NewRecordings().at(0)).seconds, elapsed.count(), 1.0);
}

TEST_F(StalledServer, TheSettingsDialogAndBothDeviceTestsAnswer) {
    constexpr char kSettings[] = "dlg_option_more";
    StartProgram();
    Audio().SetFrozen(true);
    Answers("the settings dialog", [&] {
        Ui().Click(kMainWindow, "btn_set");
        Ui().Click(kSettings, "声音设置");
        Ui().Control(kSettings, "cbx_mic");
    });
    for (const std::string device : {"speaker", "micro"}) {
        Answers(device.c_str(), [&] {
            Ui().Click(kSettings, "btn_test_" + device);
            Ui().WaitForText(kSettings, "btn_test_" + device, "停止检测");
        });
        Answers(device.c_str(), [&] {
            Ui().Click(kSettings, "btn_test_" + device);
            EXPECT_TRUE(WaitUntil([&] { return Ui().Control(kSettings, "btn_test_" + device).text != "停止检测"; }));
        });
    }
    Audio().SetFrozen(false);
    Ui().Click(kSettings, "btn_test_micro");
    EXPECT_TRUE(WaitUntil([&] { return std::stoi(Ui().Control(kSettings, "prog_test_micro").value) > 0; }))
        << "the test hears the microphone once the server answers";
    Answers("closing the dialog", [&] {
        Ui().Click(kSettings, "btn_close");
        Ui().WaitUntilClosed(kSettings);
    });
}

TEST_F(StalledServer, AMicrophoneThatGoesAsTheServerStallsIsShownOnceItAnswers) {
    StartProgram();
    StartRecording();
    WaitForClock(1);
    const auto begin = std::chrono::steady_clock::now();
    Audio().Unplug(SoundServer::kMic);
    Audio().SetFrozen(true);
    // The news of the device may have come before the stall or not; either way the take goes on and nothing waits.
    EXPECT_FALSE(WaitUntil([&] { return !Ui().Control(kMainWindow, "btn_stop").enabled; }, 2s));
    EXPECT_LT(Ui().LongestSilence(begin), kLongestUnanswered);
    Audio().SetFrozen(false);
    Ui().WaitForText(kMainWindow, "txt_error_mic", "当前使用的麦克风设备存在异常，请检查设备！");
    StopRecording();
    ASSERT_TRUE(ListsNew(1));
    ExpectFinishedAndListed(0.5);
}

TEST_F(StalledServer, ATakeThatTheStallKeepsSilentIsAsLongAsItsClock) {
    StartProgram();
    Audio().SetFrozen(true);
    StartRecording();
    WaitForClock(5);
    const int shown = Clock();
    StopRecording();
    ASSERT_TRUE(ListsNew(1));
    Audio().SetFrozen(false);
    const std::vector<std::filesystem::path> files = NewRecordings();
    ASSERT_EQ(files.size(), 1U);
    // The clock shows whole seconds.
    EXPECT_THAT(Probe(files[0]).seconds, testing::AllOf(testing::Gt(shown - 0.3), testing::Lt(shown + 1.0)));
}

struct StalledServerExit : StalledServer, testing::WithParamInterface<bool> {};

TEST_P(StalledServerExit, EndsInTimeWithEveryFileFinished) {
    const bool bySignal = GetParam();
    StartProgram();
    StartRecording();
    WaitForClock(2);
    Audio().SetFrozen(true);
    const auto begin = std::chrono::steady_clock::now();
    if (bySignal) {
        Program().Signal(SIGTERM);
    } else {
        Answers("the exit prompt", [&] {
            Ui().Click(kMainWindow, "btn_close");
            Ui().Click("dlg_tipClose", "btn_ok");
            Ui().Window(kTipDialog);
        });
        Ui().Click(kTipDialog, "btn_ok");
    }
    EXPECT_EQ(Program().Wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kLongestExit + (bySignal ? 0s : 1s));
    Audio().SetFrozen(false);
    ExpectFinishedAndListed(1.5);
}

INSTANTIATE_TEST_SUITE_P(BySignal, StalledServerExit, testing::Bool());

} // namespace
} // namespace mivo::test
