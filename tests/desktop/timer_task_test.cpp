/*
 * Drives the program through its timer task editor and checks what comes of the tasks: list rows,
 * recordings, log and stored settings. The system clock isn't touched; StartAt launches the
 * program in a made-up time zone and keeps the offset, from which Now works out the program's time
 * of day. So StartAt has to come before CreateSoon, which counts from Now. A test that restarts
 * the program calls StartAt again, and its days count from the first call's date. Tasks are typed
 * through Submit; Create tells an accepted one from a refused one.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <ctime>

#include "support/program/program_rig.h"
#include "support/sound_file.h"

namespace mivo::test {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;
using std::chrono::seconds;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kEditor[] = "dlg_option_timerTask";
constexpr double kMicTone = 500;
constexpr double kSpeakerTone = 1500;

/// Time zones put the local time at most this far from the universal time.
constexpr seconds kZoneReach = 24h + 59min + 59s;
/// Longer than any test takes.
constexpr seconds kTestLength = 10min;

seconds UtcNow() {
    return seconds(std::time(nullptr));
}

std::string Format(seconds timeOfDay, const char* pattern = "%T") {
    const std::time_t time = timeOfDay.count();
    std::tm fields{};
    char text[64];
    return {text, std::strftime(text, sizeof text, pattern, gmtime_r(&time, &fields))};
}

/// "hh:mm:ss" of a time zone's offset, which may be a whole day.
std::string FormatOffset(seconds offset) {
    // hh_mm_ss doesn't wrap at a day, so 24h 30min gives "24:30:00", where a clock format would
    // give 00:30:00. The sign is dropped here and put in by StartAt.
    const std::chrono::hh_mm_ss fields(std::chrono::abs(offset));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(fields.hours().count()),
                  static_cast<int>(fields.minutes().count()), static_cast<int>(fields.seconds().count()));
    return text;
}

/// The local date in a recording's name.
std::chrono::sys_days DateOf(const std::filesystem::path& recording) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    std::sscanf(recording.filename().c_str(), "%d-%u-%u", &year, &month, &day);
    return std::chrono::year(year) / month / day;
}

struct TimerTasks : testing::Test, ProgramRig {
    /// Starts the program in a time zone where it is that time of day on the test's first day, or on a later day.
    /// The first day is the earliest that time zones reach, so that they reach the next one too. No test meets a
    /// midnight by chance.
    void StartAt(seconds timeOfDay, days later = days(0)) {
        const seconds now = UtcNow();
        if (!firstDay) {
            // Rounded up to a midnight, so the first offset lies between -24:49:59 and -00:49:59.
            // The ten minutes of kTestLength keep it within reach when a later call finds the
            // clock further on, and one more day still fits, at 23:10:01 at most. For example, at
            // 10:00 UTC StartAt(12h) picks yesterday, an offset of -22 hours.
            firstDay = std::chrono::ceil<days>(now - kZoneReach + kTestLength - timeOfDay);
        }
        zoneOffset = *firstDay + later + timeOfDay - now;
        // The sign in a POSIX TZ value counts westwards, the reverse of zoneOffset: two hours
        // ahead of UTC is written ZONE-02:00:00, and an offset of -22 hours becomes ZONE+22:00:00.
        Start({(zoneOffset > 0s ? "TZ=ZONE-" : "TZ=ZONE+") + FormatOffset(zoneOffset)});
    }

    seconds Now() const { return (UtcNow() + zoneOffset) % 24h; }

    void OpenEditor() {
        Ui().Click(kMainWindow, "btn_renwu");
        Ui().Window(kEditor);
    }

    void CloseEditor() {
        Ui().Click(kEditor, "btn_no");
        Ui().WaitUntilClosed(kEditor);
    }

    std::vector<std::string> Column(const char* cell) {
        std::vector<std::string> texts;
        for (const UiControl& control : Ui().Window(kEditor).FindAll(cell)) {
            texts.push_back(control.text);
        }
        return texts;
    }

    [[nodiscard]] bool Shows(const char* cell, const std::vector<std::string>& texts) {
        return WaitUntil([&] { return Column(cell) == texts; });
    }

    /// Types the name and the start, and presses Enter.
    void Submit(const std::string& name, seconds start) {
        Ui().Fill(kEditor, "edit_name", name);
        Desktop().Key("Tab Tab Right Right Right"); // By way of the mode to the hour of the start.
        const std::string digits = Format(start, "%H%M%S");
        std::string keys;
        for (std::size_t index = 0; index < digits.size(); ++index) {
            // Two digits fill a section and Right moves on: 14:00:05 is typed as 1 4 Right 0 0
            // Right 0 5 Right, and then Return.
            keys += digits[index] + std::string(index % 2 == 0 ? " " : " Right ");
        }
        Desktop().Key(keys + "Return");
    }

    /// False, after dismissing the refusal, when the editor doesn't take the task.
    bool Create(const std::string& name, seconds start) {
        // An accepted task makes the editor offer a fresh name that begins with "Task-". The dash
        // goes in first and is waited for, so that the name offered before isn't taken for the new
        // one. For the same reason the task's own name mustn't begin with "Task-".
        Ui().Fill(kEditor, "edit_name", "-");
        Ui().WaitForText(kEditor, "edit_name", "-");
        Submit(name, start);
        const auto taken = [&] { return Ui().Control(kEditor, "edit_name").text.starts_with("Task-"); };
        EXPECT_TRUE(WaitUntil([&] { return taken() || Ui().FindWindow(kTipDialog); }));
        return taken() || (Dismiss(), false);
    }

    /// Creates a single task that starts as soon as this machine can type it in, and returns its start.
    seconds CreateSoon(const std::string& name) {
        // A start that has passed by the time Return is pressed is refused, so the lead doubles
        // with each try: 3, 6, 12 seconds and so on, below kPatience. The start is worked out anew
        // from Now.
        for (seconds lead = 3s; lead < kPatience; lead *= 2) {
            if (const seconds start = Now() + lead; Create(name, start)) {
                return start;
            }
        }
        throw std::runtime_error("The editor refuses the task");
    }

    /// Confirms the tip dialog and returns all its texts.
    std::string Dismiss() {
        std::string texts;
        const UiWindow tip = Ui().Window(kTipDialog);
        for (const UiControl& control : tip.controls) {
            texts += control.text;
        }
        Ui().Click(kTipDialog, "确定");
        // Another tip may follow at once, as the refusal does after the question in the removal
        // test. A different id therefore counts as closed, and so does no dialog, which gives the
        // id of an empty UiWindow.
        EXPECT_TRUE(WaitUntil([&] { return Ui().FindWindow(kTipDialog).value_or(UiWindow{}).id != tip.id; }));
        return texts;
    }

    std::string Duration() {
        const auto field = [&](const std::string& unit) { return Ui().Control(kEditor, "edit_duration_" + unit).text; };
        return field("hour") + ':' + field("minute") + ':' + field("second");
    }

    static std::filesystem::path LogFile() { return DataFolder() / "logger-timer-exception.log"; }
    static std::string Log() { return RunCommand({"iconv", "-f", "UTF-16LE", "-t", "UTF-8", LogFile()}); }

    /// Leaves a task of ten minutes two seconds into its recording, with the editor open.
    void RunLongTask() {
        Audio().Play(SoundServer::kSpeakers, Tone(kSpeakerTone));
        StartAt(12h);
        OpenEditor();
        CreateSoon("long");
        WaitForState(State::Recording);
        WaitForClock(2);
    }

    void ExpectTheLongTaskIsFinishedAndListed() {
        ASSERT_EQ(Recordings().size(), 1U);
        EXPECT_EQ(ListedFiles(), Recordings());
        EXPECT_GT(ToneSeconds(Decode(Recordings().front()), kSpeakerTone, 0.05), 1.5);
        // An hour later on the same day the task's start is past. Had it stayed in the stored
        // list, this start would show it or log it as missed.
        StartAt(13h);
        OpenEditor();
        EXPECT_THAT(Column("txt_name"), IsEmpty());
        EXPECT_THAT(Log(), testing::Not(HasSubstr("long")));
    }

    // Set by the first StartAt and kept, so that restarts count their days from one date even if
    // UTC midnight passes in between.
    std::optional<days> firstDay;
    seconds zoneOffset{0};
};

TEST_F(TimerTasks, ATaskThatStartsWhileTheSoundServerIsStoppedLeavesTheWindowsAnswering) {
    StartAt(12h);
    OpenEditor();
    CreateSoon("stalled");
    Audio().SetFrozen(true);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(Shows("txt_state", {"执行中..."}));
    WaitForState(State::Recording);
    EXPECT_LT(Ui().LongestSilence(begin), 500ms);
    Audio().SetFrozen(false);
}

TEST_F(TimerTasks, ATaskRecordsByItselfWithItsOwnParametersAndIsListed) {
    // Written before the program starts. The value 2 doubles the pitch: the microphone's 500 Hz
    // are looked for at 1000 Hz below.
    WriteSettings("config-timer-tasks.ini", "OUTPUT", {{"output_micro_pitch_value", "2"}});
    Audio().Play(SoundServer::kMic, Tone(kMicTone));
    Audio().Play(SoundServer::kSpeakers, Tone(kSpeakerTone));
    StartAt(12h);
    OpenEditor();
    for (const char* choice : {"rb_mic", "rb_channel1", "check_mic_pitch"}) {
        Ui().Click(kEditor, choice);
    }
    Ui().Choose(kEditor, "type_cb", "FLAC");
    Ui().Choose(kEditor, "hz_cb", "48000Hz");
    Ui().Fill(kEditor, "edit_duration_minute", "0");
    Ui().Fill(kEditor, "edit_duration_second", "4");
    const seconds start = CreateSoon("news");

    ASSERT_TRUE(Shows("txt_state", {"执行中..."}));
    EXPECT_GE(Now(), start);
    ASSERT_TRUE(Shows("txt_state", {}));
    ASSERT_TRUE(WaitUntil([] { return ListedFiles().size() == 1; }));
    const std::filesystem::path file = ListedFiles().front();
    EXPECT_THAT(file.filename(), testing::EndsWith(Format(start, "__%H-%M-%S-0000.flac")));
    const FileFacts facts = Probe(file);
    EXPECT_EQ(std::tie(facts.codec, facts.rate, facts.channels), std::tuple("flac", 48000, 1));
    EXPECT_NEAR(facts.seconds, 4, 1);
    const Sound sound = Decode(file);
    EXPECT_GT(ToneLevel(sound, 2 * kMicTone), 0.1);
    EXPECT_LT(ToneLevel(sound, kSpeakerTone), 0.01);

    // With the editor still open. Its choices are its own defaults now, and not the main window's.
    Terminate();
    Settings main = ReadSettings("config-output.ini");
    Settings editor = ReadSettings("config-timer-tasks.ini");
    // Three values joined into one string: the main window keeps device 2, channel 2 and pitch
    // off, while the editor has device 0, channel 1 and pitch on.
    EXPECT_EQ(main["output_device"] + main["output_channel"] + main["output_micro_pitch_set_dlg"], "220");
    EXPECT_EQ(editor["output_device"] + editor["output_channel"] + editor["output_micro_pitch_set_dlg"], "011");
    EXPECT_EQ(editor["option_duration"], "4000");
}

TEST_F(TimerTasks, AfterACrashAMissedTaskIsLoggedAndADailyOneRunsAndComesBack) {
    const auto launched = std::chrono::steady_clock::now();
    StartAt(13h);
    const auto startUpTime = std::chrono::ceil<seconds>(std::chrono::steady_clock::now() - launched);
    OpenEditor();
    ASSERT_TRUE(Create("missed", 13h + 30min));
    Ui().Choose(kEditor, "cbb_mode", "每日");
    Ui().Click(kEditor, "rb_speaker");
    ASSERT_TRUE(Create("daily", 14h));
    // SIGKILL leaves no chance to save on exit, so what comes back must have been stored while the
    // program was running.
    Program().Signal(SIGKILL);
    ASSERT_TRUE(Program().Wait());

    const auto recordTheDailyTask = [&](std::chrono::days day) {
        // Early enough for the program to be up before 14:00: with a start-up of 2 seconds it
        // begins at 13:59:53. That is past 13:30, so the time of "missed" went by while the
        // program was down.
        StartAt(14h - 3s - 2 * startUpTime, day);
        WaitForState(State::Recording);
        WaitForClock(1);
        StopRecording();
        Ui().Click(kListWindow, "btn_close");
        Ui().WaitUntilClosed(kListWindow);
    };
    recordTheDailyTask(days(0));
    OpenEditor();
    EXPECT_TRUE(Shows("txt_state", {"等待"}));
    EXPECT_THAT(Column("txt_name"), ElementsAre("daily"));
    EXPECT_THAT(Column("txt_starttime"), ElementsAre("每日 14:00:00"));
    EXPECT_THAT(Column("txt_duration"), ElementsAre("00:10:00"));
    EXPECT_THAT(Column("txt_dev"), ElementsAre("系统声音"));

    EXPECT_THAT(Log(), AllOf(HasSubstr("任务名称：“missed”"), HasSubstr("“客户端未启动，导致任务过期。”")));
    Ui().Click(kEditor, "link_log");
    EXPECT_THAT(Launched().WaitForCall(0), ElementsAre("xdg-open", LogFile()));

    // The next day, at the same time.
    CloseEditor();
    Terminate();
    recordTheDailyTask(days(1));
    const std::vector<std::filesystem::path> files = ListedFiles();
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(DateOf(files[0]), DateOf(files[1]) + days(1));
    EXPECT_THAT(files[0].filename().string(), HasSubstr("__14-00-0"));
}

TEST_F(TimerTasks, ADailyTaskOverMidnightEndsOnTimeAndComesBackTheNextDay) {
    const auto launched = std::chrono::steady_clock::now();
    StartAt(12h);
    const auto startUpTime = std::chrono::ceil<seconds>(std::chrono::steady_clock::now() - launched);
    OpenEditor();
    Ui().Choose(kEditor, "cbb_mode", "每日");
    Ui().Fill(kEditor, "edit_duration_minute", "0");
    Ui().Fill(kEditor, "edit_duration_second", "6");
    // Set up at noon, where the time that typing takes doesn't matter. The task runs from 23:59:57
    // for six seconds, to 00:00:03 of the next day.
    ASSERT_TRUE(Create("midnight", 24h - 3s));
    CloseEditor();
    Terminate();

    StartAt(24h - 6s - 2 * startUpTime);
    WaitForState(State::Recording);
    Ui().Click(kListWindow, "btn_close");
    Ui().WaitUntilClosed(kListWindow);
    ASSERT_EQ(ListedFiles().size(), 1U);
    const std::filesystem::path file = ListedFiles().front();
    EXPECT_THAT(file.filename().string(), HasSubstr("__23-59-57-0000."));
    EXPECT_NEAR(Probe(file).seconds, 6, 1);
    OpenEditor();
    EXPECT_TRUE(Shows("txt_state", {"等待"}));
    EXPECT_THAT(Column("txt_starttime"), ElementsAre("每日 23:59:57"));

    Terminate();
    // Goes by way of the calendar, so that the day after the 30th of June is 1 and not 31.
    const std::chrono::year_month_day next(DateOf(file) + days(1));
    EXPECT_THAT(ReadFile(DataFolder() / "data-timer-tasks.xml"),
                HasSubstr("day=\"" + std::to_string(static_cast<unsigned>(next.day())) + "\""));
}

TEST_F(TimerTasks, ATaskThatMeetsARecordingIsLoggedAndLeavesItAlone) {
    StartAt(12h);
    StartRecording();
    OpenEditor();
    Ui().Fill(kEditor, "edit_duration_minute", "0");
    Ui().Fill(kEditor, "edit_duration_second", "1");
    CreateSoon("late");

    EXPECT_TRUE(Shows("txt_name", {}));
    EXPECT_TRUE(WaitUntil([] { return Log().find("当前有任务正在执行") != std::string::npos; }));
    EXPECT_THAT(Log(), HasSubstr("任务名称：“late”"));
    // Three more seconds on the clock take the user's recording past the task's end; had the task
    // stopped it, the clock would stand still.
    WaitForClock(Clock() + 3);
    EXPECT_EQ(Recordings().size(), 1U);
}

TEST_F(TimerTasks, TheEndOfTheLogOnFinishesAScheduledRecording) {
    RunLongTask();
    Terminate();
    ExpectTheLongTaskIsFinishedAndListed();
}

TEST_F(TimerTasks, AnExitFinishesAScheduledRecording) {
    WriteSettings("config-more.ini", "Common", {{"common_show_closetip", "0"}});
    RunLongTask();
    CloseEditor();
    Ui().Click(kMainWindow, "btn_close");
    Ui().Click(kTipDialog, "确定");
    ASSERT_EQ(Program().Wait(), 0);
    ExpectTheLongTaskIsFinishedAndListed();
}

TEST_F(TimerTasks, RemovalTakesTheClickedTaskAndNeverTheRunningOne) {
    RunLongTask();
    ASSERT_TRUE(Create("second", 14h));
    ASSERT_TRUE(Create("third", 15h));
    ASSERT_TRUE(Shows("txt_name", {"long", "second", "third"}));

    Ui().Click(kEditor, "btn_remove", 2);
    Ui().Click(kTipDialog, "取消");
    Ui().WaitUntilClosed(kTipDialog);
    Ui().Click(kEditor, "btn_remove", 0);
    EXPECT_THAT(Dismiss(), HasSubstr("是否在列表中删除该计划任务？"));
    EXPECT_THAT(Dismiss(), HasSubstr("当前任务正在执行中，移除任务失败！"));

    // The first row goes while the question about the second is open.
    Ui().Click(kEditor, "btn_remove", 1);
    Ui().Window(kTipDialog);
    // ctrl+F2 ends the recording of "long", and its row goes. "second" moves from row 1 to row 0
    // and "third" to row 1, so a removal by the row number from the time of the click would take
    // "third".
    Desktop().Key("ctrl+F2");
    ASSERT_TRUE(Shows("txt_name", {"second", "third"}));
    Ui().Window(kListWindow);
    Dismiss();
    EXPECT_TRUE(Shows("txt_name", {"third"}));
}

TEST_F(TimerTasks, TheEditorSaysWhyItRefusesATask) {
    StartAt(12h);
    OpenEditor();
    EXPECT_THAT(Ui().Control(kEditor, "edit_name").text, testing::MatchesRegex("Task-[0-9]{8}-120[0-9]{3}"));
    EXPECT_THAT(Ui().Control(kEditor, "dtp_start").text, HasSubstr(" 13:0"));
    ASSERT_TRUE(Create("first", 14h));

    // Tasks last ten minutes here. 23:50 is refused because its end falls on midnight; 14:05 lies
    // inside the first task's 14:00 to 14:10, and 14:00 meets its start as well.
    const std::tuple<const char*, seconds, const char*> refusals[] = {
        {"", 15h, "任务名字不能为空。"},
        {"past", 11h, "添加任务失败！定时任务的开始时间必须大于当前系统时间。"},
        {"overnight", 23h + 50min, "添加任务失败！定时任务的任务时长不得超过当天日期。"},
        {"first", 14h + 5min, "任务名称与【first】冲突。录制时间与【first】冲突。"},
        {"twin", 14h, "开始时间与【first】冲突。录制时间与【first】冲突。"},
    };
    for (const auto& [name, start, reason] : refusals) {
        // Submit and not Create, which would dismiss the dialog without handing back its text.
        Submit(name, start);
        EXPECT_THAT(Dismiss(), HasSubstr(reason));
    }

    Ui().Choose(kEditor, "cbb_mode", "每日");
    // A daily task may lie before now or run over midnight. From 23:55 "overnight" lasts until
    // 00:05, which is why a start at 00:02 is refused.
    EXPECT_TRUE(Create("past", 11h));
    EXPECT_TRUE(Create("overnight", 23h + 55min));
    EXPECT_FALSE(Create("after midnight", 2min));

    // Nothing conflicts with a start in the year 1, but the scheduler won't have it.
    Ui().Fill(kEditor, "edit_name", "ancient");
    // The year is the first section of the start. Submit then steps over the date and leaves the
    // year 1 in place.
    Desktop().Key("Tab Tab 1");
    Submit("ancient", 18h);
    EXPECT_THAT(Dismiss(), HasSubstr("添加任务失败！"));
    EXPECT_TRUE(Shows("txt_name", {"first", "overnight", "past"}));
}

TEST_F(TimerTasks, TheDurationStaysWithinADayAndIsRememberedWithTheMode) {
    StartAt(12h);
    OpenEditor();
    const auto becomes = [&](const char* text) { return WaitUntil([&] { return Duration() == text; }); };
    Ui().Fill(kEditor, "edit_duration_minute", "75");
    Ui().Fill(kEditor, "edit_duration_second", "1.");
    EXPECT_TRUE(becomes("00:01:1"));
    Ui().Fill(kEditor, "edit_duration_minute", "");
    Ui().Click(kEditor, "btn_duration_down");
    Ui().Click(kEditor, "btn_duration_down");
    Ui().Fill(kEditor, "edit_duration_hour", "23");
    EXPECT_TRUE(becomes("23:00:00"));
    Ui().Fill(kEditor, "edit_duration_minute", "59");
    Ui().Fill(kEditor, "edit_duration_second", "59");
    // From 23:59:59 the limit of 24:00:00 is less than two steps away, so the second press must
    // not go past it.
    Ui().Click(kEditor, "btn_duration_up");
    Ui().Click(kEditor, "btn_duration_up");
    Ui().Choose(kEditor, "cbb_mode", "每日");
    Desktop().Key("Escape");
    Ui().WaitUntilClosed(kEditor);

    OpenEditor();
    EXPECT_EQ(Duration(), "24:00:00");
    EXPECT_EQ(Ui().Control(kEditor, "cbb_mode").text, "每日");
}

TEST_F(TimerTasks, TheCalendarOfTheStartOpensWholeAndClearOfTheButtons) {
    Start();
    OpenEditor();
    const Rect picker = Ui().Control(kEditor, "dtp_start").rect;
    // Aims at the middle of a square at the right end, as wide as the picker is high: with x 100,
    // width 200 and height 30 that is x 285.
    Desktop().Click({picker.x + picker.width - picker.height / 2, picker.Centre().y});
    const Rect calendar = Ui().Window("dropdown").rect;
    EXPECT_EQ(std::pair(calendar.width, calendar.height), std::pair(399, 319));
    EXPECT_EQ(std::pair(calendar.x, calendar.y), std::pair(picker.x, picker.y + picker.height));
    for (const char* button : {"btn_no", "btn_ok"}) {
        const Rect place = Ui().Control(kEditor, button).rect;
        EXPECT_TRUE(place.x >= calendar.x + calendar.width || place.y >= calendar.y + calendar.height) << button;
    }
}

} // namespace
} // namespace mivo::test
