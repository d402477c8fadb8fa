/*
 * Runs the core object in the test's own process against a sound server, with the test setting the
 * clock and pumping the messages. The scheduler and the recorder report through messages to
 * window_, whose Handle passes task starts and stops back to the core and notes the finished
 * files. Hence a test moves now_ and then pumps through a helper until the effect shows.
 */
#include "features/core/bll_main.h"

#include <gmock/gmock.h>

#include <set>

#include "features/core/test_sound.h"
#include "features/schedule/timer_task_action.h"
#include "features/settings/effect_settings.h"
#include "foundation/files/data_paths.h"
#include "foundation/tasks/main_thread_dispatcher.h"
#include "foundation/text/encoding.h"
#include "recording/devices/audio_dev_srv.h"
#include "support/pump.h"
#include "support/sound_file.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using testing::ElementsAre;
using testing::HasSubstr;

const LocalInstant kEight = std::chrono::local_days(2025y / 6 / 1) + 8h;

/// The core object on a real sound server, with a clock that only the test moves and a view without a screen. It
/// starts with an empty data folder, as on a first run.
class Core : public testing::Test, IMainView {
protected:
    Core() {
        // The old data has to go before the core is made, or tasks and settings of an earlier test
        // could be loaded.
        std::filesystem::remove_all(ToPath(GetDataFolder()));
        CreateDataDir();
        core_.emplace([this] { return FromInstant(now_); });
        core_->SetMainWnd(this);
        core_->GetTimerTasks().Load();
        core_->GetDevices() = CqAudioDevSrv::Instance().GetDevices();
        core_->GetArgOutput().outputFolder = folder_.Wide();
    }

    void AddTaskAtEight(bool everyDay = false) {
        CTimertaskInfo task;
        task.parameters = {.mode = OUTPUT_DEVICE_MIC, .formatId = kFormatWav, .sampleRate = 16000, .channels = 1};
        // Pitch 2 turns the microphone's 500 Hz into 1000 Hz, by which a test can tell that the
        // task's own settings were used.
        EffectSettings{.pitchOn = true, .pitch = 2}.AddTo(task.parameters);
        ASSERT_TRUE(core_->GetTimerTasks().AddTask({everyDay, FromInstant(kEight), 1h}, task));
    }

    bool IsRecording() { return core_->GetRecorder().IsState(RECORDER_RECORDING); }
    bool RecordASecond() {
        return PumpUntil([&] { return core_->GetRecorder().GetRecordTime() > 1000; });
    }
    bool WaitForTaskEnd() {
        return PumpUntil([&] { return taskEnded_; });
    }

    test::SoundServer server_;
    test::TempDir folder_;
    // Atomic because the core's clock function may read it on another thread while the test sets
    // it. It begins an hour before the task, at 07:00.
    std::atomic<LocalInstant> now_ = kEight - 1h;
    std::vector<std::wstring> files_;
    std::vector<std::wstring> failures_;
    bool taskEnded_ = false;
    int deviceTestsEnded_ = 0;
    MessageWindow window_{[this](const Message& message) { return Handle(message); }};
    // Declared last and so destroyed first, while the window, the clock and the sound server still
    // exist. Being optional, it can be built after the data folder is emptied, and a test can
    // reset it.
    std::optional<CBllMain> core_;

private:
    MessageResult Handle(const Message& message) {
        // The payload's type tells what the message is about. For a start or a stop, the core's
        // answer goes back as the message's result; what is neither output nor task goes to the
        // dispatcher.
        if (const auto* info = message.PayloadAs<IOutputCall::COutputCallInfo>()) {
            if (info->kind == OUTPUT_CALL_FILE_CLOSED) {
                files_.push_back(info->path);
            }
        } else if (const auto* task = message.PayloadAs<CTimertaskInfo>()) {
            if (message.wParam != TIMER_TASK_FINISHED) {
                return core_->RunTimerTask(message.wParam == TIMER_TASK_START, *task);
            }
            taskEnded_ = true;
            core_->ReportTaskState(CBllMain::TaskPhase::Finished, 0, *task);
        } else {
            CMainThreadDispatcher::Instance().OnMessage(window_.Handle(), message);
        }
        return 0;
    }

    WindowHandle GetMainWindowHandle() const override { return window_.Handle(); }
    WindowHandle GetFlowWindowHandle() const override { return WindowHandle::None; }
    void UpdateRecordView(const COutputRecorder&, const CFileMoreSetting&) override {}
    void RegisterHotKeys(const HotKeyMap&, bool) override {}
    void ShowFlowWindow(bool) override {}
    void ShowTimerTaskFailure(const std::wstring& text) override { failures_.push_back(text); }
    void EndDeviceTest() override { ++deviceTestsEnded_; }
};

TEST_F(Core, ATaskRecordsWithItsOwnParametersUntilItsTimeIsUp) {
    server_.Play(server_.kMic, test::Tone(500));
    server_.Play(server_.kSpeakers, test::Tone(3000));
    AddTaskAtEight();
    now_ = kEight;
    ASSERT_TRUE(RecordASecond());
    EXPECT_EQ(core_->GetTimerTasks().GetTaskAt(0).state, L"执行中...");
    EXPECT_EQ(deviceTestsEnded_, 1) << "A test of the microphone would play into the take.";
    // The clock leaps to the end of the task's hour, so the take is about a second long.
    now_ = kEight + 1h;
    // The end of the task and the closed file are separate messages, so both are waited for.
    ASSERT_TRUE(PumpUntil([&] { return taskEnded_ && !files_.empty(); }));

    ASSERT_THAT(files_, ElementsAre(folder_.Wide(L"2025-06-01__08-00-00-0000.wav")));
    const test::Sound sound = test::Decode(ToPath(files_[0]));
    EXPECT_EQ(std::pair(sound.rate, sound.channels), std::pair(16000, 1));
    EXPECT_GT(test::ToneLevel(sound, 1000), 0.1);
    EXPECT_LT(test::ToneLevel(sound, 3000), 0.01);
    EXPECT_EQ(core_->GetTimerTasks().GetCount(), 0U);
}

TEST_F(Core, ATaskNeverEndsTheUsersRecording) {
    AddTaskAtEight();
    // Copied before the task runs, as it leaves the list when it ends. The copy is used to send a
    // stop for a task that didn't start the recording.
    const CTimertaskInfo task = core_->GetTimerTasks().GetTaskAt(0);
    core_->StartRecord(true);
    now_ = kEight;
    ASSERT_TRUE(WaitForTaskEnd());
    EXPECT_THAT(core_->GetTimerTasks().GetLogger().GetLastLine(), HasSubstr(L"当前有任务正在执行"));

    core_->RunTimerTask(false, task);
    EXPECT_TRUE(IsRecording());
}

TEST_F(Core, ATaskWithoutItsDeviceTellsTheUserAndWaitsForTheNextDay) {
    CMainThreadDispatcher::Instance().SetWindow(window_.Handle());
    // With the input devices gone the microphone task can't start. As a daily one it moves on from
    // the first to the second of June.
    std::erase_if(core_->GetDevices(), [](const auto& device) { return device->GetDevInfo().kind == DEV_KIND_INPUT; });
    AddTaskAtEight(/*everyDay=*/true);
    now_ = kEight;
    ASSERT_TRUE(WaitForTaskEnd());
    EXPECT_THAT(failures_, ElementsAre(L"定时任务启动失败，当前使用的麦克风设备存在异常，请检查设备！"));
    EXPECT_FALSE(IsRecording());
    EXPECT_EQ(core_->GetTimerTasks().GetTaskAt(0).date.start.day, 2);
}

TEST_F(Core, AnExitFinishesATasksFileAndStartsNothingMore) {
    AddTaskAtEight();
    now_ = kEight;
    ASSERT_TRUE(RecordASecond());
    core_->SetClosing();
    core_->StartRecord(false);
    core_->StartRecord(true);
    EXPECT_FALSE(IsRecording());
    EXPECT_EQ(core_->GetTimerTasks().GetCount(), 0U);
    // Destroyed before the file is probed, so that nothing of the recording is still at work on
    // it.
    core_.reset();
    EXPECT_GT(test::Probe(folder_ / "2025-06-01__08-00-00-0000.wav").seconds, 0.9);
}

TEST_F(Core, EachThreadOfARecordingBearsItsOwnName) {
    const auto nameOf = [](const std::filesystem::path& thread) {
        std::string name = test::ReadFile(thread / "comm");
        return name.substr(0, name.find('\n'));
    };
    const std::string programName = nameOf("/proc/self");
    // Those that go by the program's name: the first thread, and any that a sanitizer's run-time starts for itself.
    const auto unnamed = [&] {
        std::set<std::string> threads;
        for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
            if (nameOf(thread.path()) == programName) {
                threads.insert(thread.path().filename().string());
            }
        }
        return threads;
    };
    // Threads that bore the program's name beforehand are allowed; a new one among them would be a
    // thread of the recording without its own name.
    const std::set<std::string> before = unnamed();
    core_->StartRecord(true);
    ASSERT_TRUE(RecordASecond());
    // A multiset, because "sound stream" must occur twice.
    std::multiset<std::string> names;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        names.insert(nameOf(thread.path()));
    }
    EXPECT_THAT(unnamed(), testing::IsSubsetOf(before)) << "a thread of the recording goes by the program's name";
    EXPECT_THAT(names, testing::IsSupersetOf(
                           {"scheduler", "output", "capture mic", "capture system", "sound stream", "sound stream"}));
}

TEST(TestSound, ADamagedFileIsWrittenAgain) {
    const auto path = ToPath(ExtractTestSound());
    test::WriteFile(path, "damaged");
    ExtractTestSound();
    const auto sound = test::Sound::FromBytes(test::ReadFile(path), 44100, 1);
    // The sample count shows that the file is whole again, about 6.3 seconds at 44100 a second;
    // the levels rule out silence and clipping.
    EXPECT_EQ(sound.samples.size(), 280000U);
    EXPECT_GT(test::Rms(sound), 0.05);
    EXPECT_LT(test::Peak(sound), 0.99);
}

} // namespace
} // namespace mivo
