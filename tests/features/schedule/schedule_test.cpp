/*
 * Exercises the schedule of timed recordings: comparing dates, starting and stopping tasks,
 * finding conflicts, and saving to and loading from the tasks file. The clock is a variable that
 * the tests move, so hours pass at once. The manager announces each phase of a task as a message
 * to the main window, whose handler here takes tasks off and releases the semaphore that a
 * stopping task waits for. That handler runs only while messages are pumped.
 */
#include <gmock/gmock.h>

#include "features/schedule/timer_task_action.h"
#include "features/schedule/timertask_manager.h"
#include "features/settings/effect_settings.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "support/full_disk.h"
#include "support/pump.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;
using std::chrono::milliseconds;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// The last day of a year, so that "tomorrow" crosses a month and a year.
const LocalInstant kToday = std::chrono::local_days(2025y / 12 / 31);

// Times are offsets from midnight of 31 December 2025, so Once(8h, 30min) runs from 08:00 to 08:30
// that day.
CTimerDate Once(milliseconds start, milliseconds duration) {
    return {.start = FromInstant(kToday + start), .duration = duration};
}

CTimerDate Daily(milliseconds start, milliseconds duration) {
    return {.everyDay = true, .start = FromInstant(kToday + start), .duration = duration};
}

TEST(TimerDate, ComparesWithBothEndsIncluded) {
    // A shared end point gives 1 and a gap gives 2, negative when the first date is the earlier
    // one. 4 means that the first contains the second, and 3 that it lies within it: minute 1 with
    // no length is still inside 0 to 1.
    const std::tuple<CTimerDate, CTimerDate, int> cases[] = {
        {Once(0min, 1min), Once(1min, 1min), -1}, {Once(1min, 1min), Once(0min, 1min), 1},
        {Once(0min, 5min), Once(1min, 1min), 4},  {Once(0min, 1min), Once(2min, 1min), -2},
        {Once(2min, 1min), Once(0min, 1min), 2},  {Once(1min, 0min), Once(0min, 1min), 3},
    };
    for (const auto& [first, second, code] : cases) {
        EXPECT_EQ(first.Compare(second), code);
    }
}

/// A task manager at 07:00 of a clock that only the test moves, and a main window that plays the core object's part.
/// It starts with an empty data folder, as on a first run: no tasks file, no log.
class Schedule : public testing::Test {
protected:
    Schedule() {
        std::filesystem::remove_all(ToPath(GetDataFolder()));
        CreateDirectories(GetDataFolder());
        Restart();
    }

    void Restart() {
        tasks_.reset();
        // The manager reads the time through this function, so assigning now_ is all it takes to
        // move its clock.
        tasks_.emplace([this] { return FromInstant(now_); });
        tasks_->SetMainWnd(window_.Handle());
        tasks_->Load();
    }

    bool Add(const CTimerDate& date, std::wstring name = L"task") {
        CTimertaskInfo task;
        task.name = std::move(name);
        return tasks_->AddTask(date, task);
    }

    // The number of messages is the total since the test began, as phases_ is never emptied:
    // waiting for 1 and later for 3 means two more.
    bool RunUntil(milliseconds time, std::size_t messages) {
        now_ = kToday + time;
        return test::PumpUntil([&] { return phases_.size() >= messages; });
    }

    std::vector<milliseconds> ListedStarts() const {
        std::vector<milliseconds> starts;
        for (std::size_t index = 0; index < tasks_->GetCount(); ++index) {
            starts.push_back(tasks_->GetTaskAt(index).date.GetStartInstant() - kToday);
        }
        return starts;
    }

    static std::string StoredTasks() { return test::ReadFile(ToPath(GetTimerTasksXmlPath())); }

    // Atomic, so that the manager may ask for the time from another thread while a test moves it.
    std::atomic<LocalInstant> now_ = kToday + 7h;
    std::vector<std::uintptr_t> phases_;
    MessageWindow window_{[this](const Message& message) {
        const CTimertaskInfo& task = *message.PayloadAs<CTimertaskInfo>();
        phases_.push_back(message.wParam);
        if (message.wParam != TIMER_TASK_START) {
            tasks_->TakeTask(task.date);
        }
        // Only the first STOP of a run releases the semaphore. The flag stays set through repeated
        // ones and is cleared by FINISHED, ready for the next run.
        if (message.wParam == TIMER_TASK_STOP && !std::exchange(stopped_, true)) {
            task.semaphore->Release();
        }
        stopped_ &= message.wParam != TIMER_TASK_FINISHED;
        return 0;
    }};
    bool stopped_ = false;
    // Declared last, so the manager is destroyed before the window it sends to and the clock it
    // reads.
    std::optional<CTimertaskManager> tasks_;
};

TEST_F(Schedule, ASingleTaskStartsStopsAndLeaves) {
    ASSERT_TRUE(Add(Once(8h, 30min), L"news"));
    // The new task would start at the very minute the first one ends, and both ends count, so they
    // clash.
    EXPECT_FALSE(Add(Once(8h + 30min, 1min)));
    ASSERT_TRUE(RunUntil(8h, 1));
    EXPECT_EQ(tasks_->GetRunningTask().name, L"news");
    // A task that is running cannot be removed.
    EXPECT_FALSE(tasks_->RemoveTask(Once(8h, 30min)));

    ASSERT_TRUE(RunUntil(8h + 30min, 3));
    EXPECT_EQ(phases_.front(), TIMER_TASK_START);
    EXPECT_EQ(phases_[1], TIMER_TASK_STOP);
    EXPECT_EQ(tasks_->GetCount(), 0U);
    EXPECT_THAT(StoredTasks(), Not(HasSubstr("news")));
}

TEST_F(Schedule, ADailyTaskComesBackEvenWhenItLastsTheWholeDay) {
    ASSERT_TRUE(Add(Daily(8h, 24h)));
    ASSERT_TRUE(RunUntil(8h, 1));
    now_ = kToday + days(1) + 8h;
    // The first run ends at the same instant the second is due, so the starts are counted instead
    // of relying on a total number of messages.
    ASSERT_TRUE(test::PumpUntil([&] { return std::ranges::count(phases_, TIMER_TASK_START) == 2; }));
    EXPECT_THAT(ListedStarts(), ElementsAre(days(1) + 8h));
    EXPECT_EQ(tasks_->GetRunningTask().date.start.year, 2026);
}

TEST_F(Schedule, ATaskThatTheSchedulerRefusesIsNotListed) {
    ASSERT_TRUE(Add(Daily(8h, 1h)));
    ASSERT_TRUE(RunUntil(8h, 1));
    // The list still shows today's run, but the scheduler already holds tomorrow's.
    EXPECT_FALSE(Add(Once(days(1) + 8h, 1min)));
    EXPECT_THAT(ListedStarts(), ElementsAre(8h));
}

TEST_F(Schedule, ARemovedTaskNeverStarts) {
    ASSERT_TRUE(Add(Once(8h, 1min), L"removed"));
    ASSERT_TRUE(Add(Once(9h, 1h), L"kept"));
    EXPECT_TRUE(tasks_->RemoveTask(Once(8h, 1min)));
    // The clock jumps past 08:00 straight to 09:00, so a removed task that was still scheduled
    // would have started by now.
    ASSERT_TRUE(RunUntil(9h, 1));
    EXPECT_THAT(phases_, ElementsAre(TIMER_TASK_START));
    EXPECT_EQ(tasks_->GetRunningTask().name, L"kept");
}

TEST_F(Schedule, TheManagerEndsOnTheUiThreadWhileATaskRuns) {
    ASSERT_TRUE(Add(Once(8h, 1h)));
    ASSERT_TRUE(RunUntil(8h, 1));
    // The semaphore is released only by the window's handler, which needs this very thread to
    // dispatch messages. A destructor that waited for the running task would therefore never
    // return.
    tasks_.reset();
    DispatchMessages();
    EXPECT_THAT(phases_, ElementsAre(TIMER_TASK_START));
}

TEST_F(Schedule, ConflictsCountEveryDayAndCrossMidnight) {
    // A daily task from 23:00 for 2 hours lasts until 01:00, so 00:30 on any later day clashes,
    // while 01:01 is just past its end. A daily task that begins in two days does not block
    // tomorrow.
    const std::tuple<CTimerDate, CTimerDate, bool> cases[] = {
        {Daily(23h, 2h), Daily(days(1) + 30min, 10min), true},
        {Daily(days(1) + 30min, 10min), Daily(23h, 2h), true},
        {Daily(23h, 2h), Once(days(9) + 30min, 10min), true},
        {Daily(23h, 2h), Daily(days(1) + 61min, 10min), false},
        {Daily(9h + 15min, 30min), Once(days(1) + 9h, 30min), true},
        {Daily(days(2) + 9h, 30min), Once(days(1) + 9h, 30min), false},
        {Once(9h, 30min), Once(days(1) + 9h, 30min), false},
    };
    for (const auto& [listed, wanted, clash] : cases) {
        ASSERT_TRUE(Add(listed));
        std::vector<CTimerDate> sameName;
        std::vector<CTimerDate> clashing;
        EXPECT_EQ(tasks_->FindConflicts(wanted, {}, sameName, clashing), clash)
            << wanted.start.day << " " << wanted.start.hour;
        EXPECT_EQ(clashing.size(), clash ? 1U : 0U);
        // Each pair needs an empty list, or tasks from earlier cases would add conflicts.
        tasks_->RemoveAll();
    }
}

TEST_F(Schedule, TasksAreSavedAtOnceAndSurviveARestart) {
    const EffectSettings effects{.pitchOn = true, .pitch = 0.75F, .speakerVolume = 0.5F, .micGainControl = true};
    CTimertaskInfo task;
    // Quotes, angle brackets and Chinese characters have to survive being written to XML and read
    // back.
    task.name = L"早间 <\"新闻\">";
    task.parameters = {.mode = OUTPUT_DEVICE_MIC, .formatId = kFormatOgg, .sampleRate = 8000, .quality = 2.5};
    effects.AddTo(task.parameters);
    ASSERT_TRUE(tasks_->AddTask(Daily(8h, 90s), task));
    ASSERT_TRUE(Add(Once(9h, 1min), L"missed"));
    EXPECT_THAT(StoredTasks(), HasSubstr(R"(setSpeakAgc="true" setMicroAgc="false")"));

    tasks_.reset();
    // It is now 10:00 on 3 January. The daily task has missed 08:00 and moves on to 4 January,
    // which is day 4 counted from kToday, while the single task has expired and is only logged.
    now_ = kToday + days(3) + 10h;
    Restart();
    ASSERT_THAT(ListedStarts(), ElementsAre(days(4) + 8h));
    const CTimertaskInfo read = tasks_->GetTaskAt(0);
    EXPECT_EQ(std::tie(read.name, read.date.duration, read.parameters.mode, read.parameters.formatId,
                       read.parameters.sampleRate, read.parameters.quality),
              std::tuple(task.name, 90s, OUTPUT_DEVICE_MIC, kFormatOgg, 8000, 2.5));
    EXPECT_EQ(EffectSettings::Of(read.parameters), effects);
    EXPECT_EQ(tasks_->GetLogger().GetLastLine(),
              L"2026-01-03 10：00：00\n任务名称：“missed”\n开始时间：“2025-12-31 09：00：00”\n"
              L"失败原因：“客户端未启动，导致任务过期。”");
}

TEST_F(Schedule, AFailedSaveLeavesTheLastFileWhole) {
    ASSERT_TRUE(Add(Once(8h, 1min), L"first"));
    const std::string saved = StoredTasks();
    {
        // There is room for the old file but not for one with two tasks, so the save breaks off
        // partway. Writing in place would have destroyed the old content.
        const test::FullDisk full(saved.size());
        EXPECT_TRUE(Add(Once(9h, 1min), L"second"));
    }
    EXPECT_EQ(StoredTasks(), saved);
    // The failed save does not undo the addition: both tasks stay in the list in memory.
    EXPECT_THAT(ListedStarts(), ElementsAre(8h, 9h));
}

TEST_F(Schedule, ImpossibleDatesAreSkippedAndABrokenFileIsKeptAside) {
    const auto loadFrom = [this](const std::string& xml) {
        // The old manager is ended before the file is replaced, so it cannot write its own list
        // over the new content.
        tasks_.reset();
        test::WriteFile(ToPath(GetTimerTasksXmlPath()), xml);
        Restart();
    };
    // Only the last record is a real date, 06:00 on 1 January. 30 February and hour 24 do not
    // exist, the huge month must not be carried over into years, and an empty date has nothing to
    // go by.
    loadFrom(R"(<content>
        <dataRec><date year="2026" month="2" day="30" duration="1000" everyday="true"/></dataRec>
        <dataRec><date year="2026" month="1" day="1" hour="24" duration="1000"/></dataRec>
        <dataRec><date year="-2147483647" month="2000000000" day="1" everyday="true"/></dataRec>
        <dataRec><date/></dataRec>
        <dataRec><date year="2026" month="1" day="1" hour="6" duration="1000"/></dataRec></content>)");
    EXPECT_THAT(ListedStarts(), ElementsAre(days(1) + 6h));

    const std::string broken = "<content><dataRec name=";
    loadFrom(broken);
    // Adding a task saves a new tasks file, so the unreadable text survives only because it was
    // put aside under another name.
    EXPECT_TRUE(Add(Once(8h, 1min)));
    EXPECT_EQ(test::ReadFile(ToPath(GetTimerTasksXmlPath() + L".damaged")), broken);
}

} // namespace
} // namespace mivo
