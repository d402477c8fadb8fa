/*
 * Checks what the program exchanges with its service outside the pages: settings, usage events,
 * updates and crash reports. A test sets the answers by path, starts the program, and reads the
 * requests back by path and index, so the order of the actions fixes which event has which index.
 * Updates run a shell script in the updater's place that writes down its arguments, and crashes
 * are made with a signal. The last tests read the start-up steps from a Unix socket.
 */
#include <json/json.h>
#include <sys/socket.h>

#include <csignal>
#include <sstream>

#include "online_fixture.h"
#include "platform/desktop/runtime_folder.h"

namespace mivo::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;

constexpr char kCrashLog[] = "/DoLoadLog.php";
constexpr char kUpdatePrompt[] = "检测到新版本，是否关闭软件并更新？";
const HttpResponse kNoAnswer{.fault = HttpResponse::Fault::Silent};

// Compared as values, two texts match whatever their spacing and order of members. Text that isn't
// JSON makes the stream operator throw, which fails the test.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::istringstream(text) >> value;
    return value;
}

struct Services : OnlineTest {
    Json::Value WaitForEvent(std::size_t index, const std::string& logType) {
        Settings fields = WaitForRequest("/statistics", index).Fields();
        EXPECT_EQ(fields["log_type"], logType);
        EXPECT_EQ(fields["version"], "372");
        // The content is itself JSON inside a form field, so it takes a second decoding.
        return Parse(fields["log_content"]);
    }

    /// The updater notes its arguments, one a line.
    void StartBesideUpdater() {
        // The arguments go to a second file that is then renamed. A rename within a folder happens
        // in one step, so once the .calls file exists it is complete.
        WriteFile(Scratch("MivoUp"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.new\" && mv \"$0.new\" \"$0.calls\"\n");
        permissions(Scratch("MivoUp"), std::filesystem::perms::owner_all);
        Start({}, CopyProgram({"libadv.so", "libcatchhelper.so"}));
    }

    std::string WaitForUpdater() {
        // The program has to end by itself with 0. The updater may still be at work then, so its
        // file is waited for separately.
        EXPECT_EQ(Program().Wait(), 0);
        EXPECT_TRUE(WaitUntil([&] { return exists(Scratch("MivoUp.calls")); }));
        return ReadFile(Scratch("MivoUp.calls"));
    }

    void Crash() {
        Program().Signal(SIGSEGV);
        // 128 plus the signal's number, as shells report such an end: SIGSEGV is 11 on Linux,
        // which gives 139 and shows as 0x0000000b in the reports.
        EXPECT_EQ(Program().Wait(), 128 + SIGSEGV);
    }

    static std::string WaitForKeptReport() {
        // A report ends in three line breaks. Waiting for them, and not just for the file, avoids
        // reading one that is half written.
        EXPECT_TRUE(WaitUntil([] { return ReadFile(DataFolder() / "crash.log").ends_with("\n\n\n"); }));
        return ReadFile(DataFolder() / "crash.log");
    }
};

// Each event is awaited before the next action, which ties index 0 to the start, 1 to the
// recording, 2 to the closed options and 3 to the new name. Whole objects are compared, so an
// added or missing field fails, as does a number in place of a text such as "44100".
TEST_F(Services, UsageEventsArriveWithTheirFields) {
    Configure({{"Statistics", "1"}});
    Start();
    Json::Value start = WaitForEvent(0, "2");
    EXPECT_THAT(start.getMemberNames(), ElementsAre("ext_data", "type"));
    EXPECT_EQ(start["ext_data"]["system_bits"], "x64");
    EXPECT_THAT(start["ext_data"]["machine_id"].asString(), MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
    EXPECT_THAT(ReadFile("/etc/os-release"), HasSubstr('"' + start["ext_data"]["system_ver"].asString() + '"'));

    Record();
    EXPECT_EQ(WaitForEvent(1, "1"), Parse(R"({"type": "process", "ext_data": {
        "export_format": "mp3", "output_device": "all", "soundtrack": "2", "quality": "256.000000kbps",
        "sampling_rate": "44100", "Sound_optimization": "{\"micro\":\"\",\"speaker\":\"\"}", "operate_timer_task": "0",
        "setting_microphone": "0", "create_folder": "1", "flow_desktop": "1", "record_desktop": "1",
        "setting_split": "0 ms", "operate_id3": "0", "result": {"success_count": "1", "failures_count": "0"}}})"));

    Ui().Click(kMainWindow, "btn_set");
    Ui().Click("dlg_option_more", "btn_close");
    EXPECT_EQ(WaitForEvent(2, "1"), Parse(R"({"type": "click", "window": "MoreOptionWindow", "button": "<关闭>按钮",
        "ext_data": {"setting_microphone": "__device_in_capture_default", "setting_split": "0",
        "setting_flow_desktop": "1", "setting_recording_desktop": "1", "setting_auto_open": "0",
        "setting_hotkey": {"hotkey_open_main": "Ctrl+F1", "hotkey_start_stop": "Ctrl+F2",
                           "hotkey_pause_continue": "Ctrl+F3", "hotkey_show_flow": "Ctrl+F4"},
        "operate_id3": {"id3_title": "", "id3_artist": "", "id3_date": "", "id3_album": "", "id3_style": ""}}})"));

    Ui().Click(kMainWindow, "btn_filelist");
    Ui().Click(kListWindow, "btn_rename");
    Ui().Fill("dlg_option_renameFile", "edit_filename", "interview");
    Ui().Click("dlg_option_renameFile", "btn_ok");
    EXPECT_EQ(WaitForEvent(3, "1"), Parse(R"({"type": "click", "window": "RenameFileWindow", "button": "<重命名>icon",
        "ext_data": {"operate_rename": "1"}})"));
}

TEST_F(Services, NoServerCanSwitchStatisticsOrAdsOn) {
    // "true" isn't the "1" that other tests switch statistics on with, and it must not count as
    // that.
    Configure({{"Statistics", "true"}});
    Serve("/config", {.body = R"({"Statistics": "1", "Ads": "1"})"});
    Start();
    WaitForRequest("/config");
    Record();
    Terminate();
    // The one request is that for /config. Counting after a recording and the exit gives an event
    // or an ad every chance to have shown up.
    EXPECT_EQ(Service().Requests().size(), 1U);
}

TEST_F(Services, ASilentServerHoldsUpNeitherARecordingNorTheExit) {
    Configure({{"Statistics", "1"}, {"Ads", "1"}});
    // Leaves every kind of request that this run makes without an answer: the settings, the
    // events, the ad and the page.
    for (const char* path : {"/config", "/statistics", kAdPage, kAboutPage}) {
        Serve(path, kNoAnswer);
    }
    Start();
    WaitForRequest(kAdPage);
    // Were these waited for at the exit, at ten seconds each, the rig would lose patience.
    for (int take = 0; take < 4; ++take) {
        Record();
    }
    ChooseFromMenu("关于我们");
    Ui().Control(kWebDialog, "wnd_loading");
    EXPECT_FALSE(Ui().FindControl(kMainWindow, "ui_ad"));
    Program().Signal(SIGTERM);
    // Well inside the ten seconds that a request is given: an exit that waited for one would take those.
    EXPECT_EQ(Program().Wait(std::chrono::seconds(5)), 0);
}

TEST_F(Services, AnUpdateCanBePutOffAndServerTextAddsNoArgument) {
    Configure();
    // The version is a number here and a text elsewhere, and both must do. "no" doesn't force the
    // update, so the prompt has a button to cancel it.
    Serve("/config", {.body = R"({"version": 4, "ForceUpdate": "no", "verinfo": "4.0\" /appfile=\"/bin/sh $(id) x"})"});
    StartBesideUpdater();
    Ui().Control(kNotice, kUpdatePrompt);
    Ui().Click(kNotice, "取消");
    Ui().WaitUntilClosed(kNotice);

    Ui().Click(kMainWindow, "btn_update");
    Ui().Click(kNotice, "更新");
    // Five arguments must arrive, one a line. The served text would end its own quotes and add
    // another /appfile, but each quote in it comes out doubled and it stays within /verinfo. $(id)
    // arrives as written, so no shell has read it.
    EXPECT_EQ(WaitForUpdater(), "/appfile=\"" + Scratch("mivo-recorder").string() + "\"\n/oversea=\"0\"\n/ppid=\"" +
                                    std::to_string(Program().Id()) + "\"\n/urlbasemain=\"" + Service().Url() +
                                    "\"\n/verinfo=\"4.0\"\" /appfile=\"\"/bin/sh $(id) x\"\n");
}

TEST_F(Services, AForcedUpdateStartsHoweverThePromptIsClosed) {
    Configure();
    Serve("/config", {.body = R"({"version": "380", "ForceUpdate": "1"})"});
    StartBesideUpdater();
    Ui().Control(kNotice, kUpdatePrompt);
    EXPECT_FALSE(Ui().FindControl(kNotice, "取消"));
    Ui().Click(kNotice, "btn_close");
    // No verinfo was served, so the program passes its own version, 372.
    EXPECT_THAT(WaitForUpdater(), HasSubstr("/verinfo=\"372\""));
}

TEST_F(Services, ALateAnswerLeavesATakeAloneAndAMissingUpdaterIsReported) {
    Configure();
    // The stalled answer is held back until Continue, which puts its arrival in the middle of the
    // recording.
    Serve("/config", {.body = R"({"version": "380", "ForceUpdate": "1"})", .fault = HttpResponse::Fault::Stall});
    Start();
    StartRecording();
    Service().Continue();
    Ui().Control(kMainWindow, "btn_update");
    // A further second on the clock gives a prompt time to appear, and shows that the recording
    // runs on. Even a forced update brings up just the button now.
    WaitForClock(Clock() + 1);
    EXPECT_FALSE(Ui().FindWindow(kNotice));

    Ui().Click(kMainWindow, "btn_update");
    Ui().Click(kNotice, "更新");
    // This program runs from its usual folder, where no script has been put in the updater's
    // place.
    Ui().Control(kNotice, "Error:无法启动更新器,2");
    WaitForState(State::Recording);
}

TEST_F(Services, ACrashIsUploadedOnceAndTheAnswerShown) {
    Configure();
    // Unescaped, & and = would split the form field, + would turn into a space and %41 into A. The
    // uid must arrive as it was served.
    Serve("/config", {.body = R"({"uid": "a&b=c +%41", "verinfo": "3.7.2 测试"})"});
    Serve(kCrashLog, {.body = "已收到，谢谢"});
    Start();
    Crash();

    Settings report = WaitForRequest(kCrashLog).Fields();
    EXPECT_EQ(report.size(), 4U);
    EXPECT_EQ(report["uid"], "a&b=c +%41");
    EXPECT_EQ(report["vform"], "3.7.2 测试");
    EXPECT_EQ(report["mcode"], WaitForRequest("/config").Fields()["mcode"]);
    // The pattern has to match the whole text, so it also checks the three line breaks at the end.
    EXPECT_THAT(report["exception"], MatchesRegex(".*mivo-recorder.*ExceptionCode:0x0000000b,.*SysName:.*,"
                                                  "ExceptionAddress:0x[0-9A-F]{16},NumberParameters:.*\n\n\n"));
    Ui().Control(kTipDialog, "已收到，谢谢");
    Ui().Click(kTipDialog, "确定");
    EXPECT_EQ(RequestsFor(kCrashLog).size(), 1U);
}

TEST_F(Services, AnEmptyAnswerToACrashReportIsShownAllTheSame) {
    Configure();
    Serve(kCrashLog, {});
    Start();
    Crash();
    WaitForRequest(kCrashLog);
    EXPECT_EQ(Ui().Window(kTipDialog).title, "提示");
}

TEST_F(Services, ACrashReportThatCannotBeDeliveredIsKept) {
    const HttpServer untrusted(HttpResponse{}, HttpServer::Scheme::Https);
    // Written without Configure, so the crash address is the one address set. The server's
    // certificate isn't accepted, which ends the connection before a request is sent: the server's
    // list stays empty and the report stays on disk.
    WriteSettings("config.ini", "Service", {{"CrashUrl", untrusted.Url()}});
    Start();
    Crash();
    EXPECT_THAT(WaitForKeptReport(), HasSubstr("ExceptionCode:0x0000000b"));
    Ui().Control(kTipDialog, "SSL peer certificate or SSH remote key was not OK");
    Ui().Click(kTipDialog, "确定");
    EXPECT_THAT(untrusted.Requests(), IsEmpty());
}

TEST_F(Services, ACrashUploadGivesUpOnASilentServer) {
    Configure();
    Serve(kCrashLog, kNoAnswer);
    Start();
    Crash();
    EXPECT_THAT(WaitForKeptReport(), HasSubstr("ExceptionCode:0x0000000b"));
    // The text is libcurl's own for a timeout. One request in the log shows that the upload isn't
    // tried again.
    EXPECT_THAT(Ui().Window(kTipDialog).controls, Contains(Field(&UiControl::text, HasSubstr("Timeout was reached"))));
    EXPECT_EQ(RequestsFor(kCrashLog).size(), 1U);
}

TEST_F(Services, WithoutACrashAddressTheReportIsOnlyKept) {
    Configure({{"CrashUrl", ""}});
    Start();
    Crash();
    EXPECT_THAT(WaitForKeptReport(), HasSubstr("ExceptionCode:0x0000000b"));
    EXPECT_THAT(RequestsFor(kCrashLog), IsEmpty());
}

struct StartupPipe : OnlineTest {
    /// Reads nothing until the program has started and ended.
    std::string ReadLines() {
        Audio().SetFrozen(true); // Holds the start up until the client has connected.
        Process program({Executable()}, {.environment = {"MIVO_DEBUG=1"}});
        const os::FileDescriptor client(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const desktop::RuntimeFolder folder;
        const sockaddr_un address = folder.SocketAddress("MivoSoundRecorderLumoFw");
        // connect fails until the program listens on the socket, so it is tried again and again on
        // the same descriptor.
        EXPECT_TRUE(WaitUntil(
            [&] { return connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; }));
        Audio().SetFrozen(false);

        // The menu button answers once the main window is up, so the signal comes after the
        // start-up steps and not among them.
        UiProbe(Desktop(), program).Click(kMainWindow, "btn_menu");
        program.Signal(SIGTERM);
        std::string lines(4096, '\0');
        // MSG_WAITALL returns when 4096 bytes are in or the program has closed its end, so a
        // shorter text arrives whole. A failure gives -1, which max turns into an empty text where
        // resize would take it for a huge size.
        lines.resize(std::max<ssize_t>(recv(client.Get(), lines.data(), lines.size(), MSG_WAITALL), 0));
        EXPECT_EQ(program.Wait(), 0);
        return lines;
    }
};

TEST_F(StartupPipe, AClientReadsTheStepsInOrder) {
    const std::string first = "state:服务信息加载中...\nprogress:30\nstate:用户信息加载中...\nprogress:60\n";
    EXPECT_EQ(ReadLines(), first + "state:接口信息加载中...\nprogress:80\nprogress:100\nexit:\n");

    // The second run can't use this address: the step up to 80 is left out, but the client still
    // gets 100 and the exit.
    Configure({{"Server", "ftp://example.org"}});
    EXPECT_EQ(ReadLines(), first + "progress:100\nexit:\n") << "when the service can't start";
}

} // namespace
} // namespace mivo::test
