/*
 * Drives the program's web pages, links and ads, and checks what the user sees, what the service
 * is asked and what is launched. A test serves a page whose script calls the functions that the
 * program offers to pages, then clicks the page's box to run it. What the script is told comes
 * back as notes to the service, and addresses that the program opens show up as xdg-open calls.
 * Tests that depend on the service's values start through StartWithValues.
 */
#include "online_fixture.h"

namespace mivo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The colour of the box that ServePage draws. The two must stay the same, or ClickPage waits in
// vain.
constexpr std::uint32_t kPageColour = 0x3366CC;

struct Pages : OnlineTest {
    /// Starts the program, and returns when it knows the service's values.
    void StartWithValues() {
        // The saved version has the update button shown and the served one takes it away, so its
        // absence tells that the service's answer has been taken in.
        WriteSettings("config.ini", "Values", {{"version", "999"}});
        Serve("/config", {.body = R"({"uid": "u\"1\\\n&", "version": "1"})"});
        Start();
        ASSERT_TRUE(WaitUntil([&] { return !Ui().FindControl(kMainWindow, "btn_update"); }));
    }

    void ClickPage(Rect page) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on,
        // already marked as failed.
        ASSERT_TRUE(WaitUntil([&] { return Desktop().Pixel(page.Centre()) == kPageColour; }));
        Desktop().Click(page.Centre());
    }

    // Linux lists the files mapped into a process in its maps, so the engine's library is named
    // there once it has been loaded.
    bool IsEngineLoaded() {
        return RunCommand({"cat", "/proc/" + std::to_string(Program().Id()) + "/maps"}).find("WebEngineCore") !=
               std::string::npos;
    }
};

TEST_F(Pages, WithNothingConfiguredAFullRunOpensNoConnection) {
    // -D leaves the program in the place of the process that the rig has started.
    WriteFile(Scratch("traced"),
              "#!/bin/sh\nexec strace -D -f --seccomp-bpf -qq -e signal=none -e trace=connect,sendto,sendmmsg -o " +
                  Scratch("calls").string() + " " + Executable().string() + "\n");
    permissions(Scratch("traced"), std::filesystem::perms::owner_all);
    // LeakSanitizer can't work in a process that is being traced, so its check is off for this
    // run.
    Start({"ASAN_OPTIONS=detect_leaks=0"}, Scratch("traced"));
    Record();
    Ui().Click(kMainWindow, "btn_set");
    Ui().Click("dlg_option_more", "btn_close");
    Ui().WaitUntilClosed("dlg_option_more");

    EXPECT_EQ(Ui().Control(kMainWindow, "version").text, "版本号：v3.7.2");
    EXPECT_FALSE(Ui().FindControl(kMainWindow, "btn_update"));
    EXPECT_FALSE(Ui().FindControl(kMainWindow, "ui_ad"));
    for (const auto& [item, text] : {std::pair{"软件教程", "尚未配置该页面的网址。"},
                                     {"问题反馈", "尚未配置该页面的网址。"},
                                     {"检查更新", "当前已是最新版！"}}) {
        ChooseFromMenu(item);
        Ui().Control(kNotice, text);
        Ui().Click(kNotice, "确认");
        Ui().WaitUntilClosed(kNotice);
    }
    // Checked before the About page opens, since that page loads the engine and would hide an
    // earlier load.
    EXPECT_FALSE(IsEngineLoaded());

    // With no address configured this page still opens, 750 wide, and the trace below shows that
    // it needs no network.
    ChooseFromMenu("关于我们");
    const Rect page = WaitForPage(750);
    EXPECT_TRUE(IsEngineLoaded());
    ASSERT_TRUE(WaitUntil([&] { return Desktop().Pixel({page.x + 110, page.y + 300}) == 0xF6F7F9; })) << "a card";
    // As a user does, the click waits for the cross to light up under the pointer: the page then takes it.
    const Point cross{page.x + page.width - 22, page.y + 22};
    Desktop().MoveMouse(cross);
    // The pixel lies 14 from the page's right edge and 12 from its top, inside the button but away
    // from the pointer's tip.
    ASSERT_TRUE(WaitUntil([&] { return Desktop().Pixel({cross.x + 8, cross.y - 10}) == 0xF0483E; })) << "a lit cross";
    Desktop().Click(cross);
    Ui().WaitUntilClosed(kWebDialog);
    Terminate();

    // AF_UNIX has to be there to prove that the trace worked, as an empty file would lack AF_INET
    // too. AF_INET also matches the start of AF_INET6.
    EXPECT_THAT(ReadFile(Scratch("calls")), testing::AllOf(HasSubstr("AF_UNIX"), Not(HasSubstr("AF_INET"))));
    EXPECT_THAT(Launched().Calls(), IsEmpty());
    EXPECT_FALSE(exists(DataFolder() / "config.ini"));
}

TEST_F(Pages, LinksOpenTheServicesPagesOrTheSitesOwn) {
    Configure();
    // One saved address is a web address and is opened as it stands. The other is a path, and none
    // of the launches below carries it.
    WriteSettings("config.ini", "Values", {{"jcurl", "https://example.org/learn"}, {"kfurl", "/etc/passwd"}});
    Start();
    // This click comes first, yet call 0 is the next item's: a launch from this button would have
    // taken that index.
    Ui().Click(kMainWindow, "btn_customer");
    ChooseFromMenu("软件教程");
    EXPECT_THAT(Launched().WaitForCall(0), ElementsAre("xdg-open", "https://example.org/learn"));
    ChooseFromMenu("问题反馈");
    EXPECT_THAT(Launched().WaitForCall(1), ElementsAre("xdg-open", Service().Url("/community")));
    Ui().Click(kMainWindow, "btn_web");
    EXPECT_THAT(Launched().WaitForCall(2), ElementsAre("xdg-open", Service().Url("/mivorec")));
    EXPECT_THAT(RequestsFor(kAdPage), IsEmpty());
}

// The first click tries the addresses to be refused before the one to be opened, so a single
// launch at the end proves each refusal. The script then replaces its own handler, and the second
// click closes the dialog.
TEST_F(Pages, TheAboutPageCopiesTextAndOpensOnlyWebAddresses) {
    Configure();
    ServePage(kAboutPage, 500, 300, R"(onclick = () => {
        jsCopyTextData('序列号\n"42"');
        for (const address of ['file:///etc/passwd', '/bin/sh', 'mailto:a@example.org']) {
            jsAboutDlgNotify(2, address);
        }
        location = 'mailto:b@example.org';
        jsAboutDlgNotify(1, 'https://example.org/wrong-code');
        jsAboutDlgNotify(2, 'https://example.org/terms');
        onclick = () => jsAboutDlgNotify(-1);
    })");
    StartWithValues();
    ChooseFromMenu("关于我们");
    const Rect page = WaitForPage(500);
    // The dialog has a border of 7 on each side: 500 + 14 is 514, and 300 + 14 is 314.
    EXPECT_EQ(Ui().Window(kWebDialog).rect, (Rect{page.x - 7, page.y - 7, 514, 314}));
    EXPECT_EQ(WaitForRequest(kAboutPage).Fields()["data"],
              R"({"u_id":"u\"1\\\u000a&","theme":"default","dev":"soui"})");

    ClickPage(page);
    // The script copies the text before it asks for the address, so the clipboard is ready once
    // the launch has been seen.
    Launched().WaitForCall(0);
    EXPECT_EQ(Desktop().Clipboard(), "序列号\n\"42\"");
    ClickPage(page);
    Ui().WaitUntilClosed(kWebDialog);
    Terminate();
    EXPECT_THAT(Launched().Calls(), ElementsAre(ElementsAre("xdg-open", "https://example.org/terms")));
}

TEST_F(Pages, AFailedPageIsReportedAndCanBeLoadedAgain) {
    Configure({{"Statistics", "1"}});
    Start();
    ChooseFromMenu("关于我们");
    Ui().Control(kWebDialog, "wnd_error");
    // Index 1, as the event of the program's start comes first. The page has no answer yet, so the
    // service's 404 makes it fail.
    Settings report = WaitForRequest("/statistics", 1).Fields();
    const std::string address = Service().Url(WaitForRequest(kAboutPage).target);
    EXPECT_EQ(report["log_type"], "3");
    // The address is taken from the request that really came, with its query, and -w0 keeps base64
    // from breaking a long line.
    EXPECT_EQ(report["log_content"], R"({"button":"","ext_data":{"describe":"load_web_page_fail","url":")" +
                                         RunCommand({"base64", "-w0"}, {.input = address}) +
                                         R"("},"type":"process","window":""})");

    // Serving the path now lets the reload succeed in the dialog that has just shown the error.
    ServePage(kAboutPage, 800, 500, "");
    Ui().Click(kWebDialog, "btn_flush");
    ClickPage(WaitForPage(800));
    EXPECT_FALSE(Ui().FindControl(kWebDialog, "wnd_error"));
    Desktop().Key("Escape");
    Ui().WaitUntilClosed(kWebDialog);
}

TEST_F(Pages, TheAdPageOpensItsItemAndGetsTheStatusesUnchanged) {
    Configure({{"Ads", "1"}});
    // Statuses come back through adStatus as notes. The empty address gives none, the file gives
    // "opening" and "failed", and the web address "opening" and "opened", which makes four. The
    // last text would end a quoted string and call note itself if it were pasted into a script,
    // and the notes must show it unchanged.
    ServePage(kAdPage, 600, 39, R"(
        adStatus = note;
        onclick = () => {
            adClick('');
            adClick('file:///bin/sh');
            adClick('https://example.org/?u={uid}', "it's 100%s \\", '\n\u2028\');note("broke out');
        })");
    StartWithValues();
    ClickPage(Ui().Control(kMainWindow, "ui_ad").rect);

    const std::string item = ";it's 100%s \\;\n\u2028');note(\"broke out";
    EXPECT_THAT(WaitForNotes(4), ElementsAre("opening", "failed", "opening" + item, "opened" + item));
    // The uid replaces {uid} with its special characters escaped: the quote as %22, the backslash
    // as %5C, the line break as %0A and & as %26.
    EXPECT_THAT(Launched().WaitForCall(0), ElementsAre("xdg-open", "https://example.org/?u=u%221%5C%0A%26"));
    EXPECT_EQ(WaitForRequest(kAdPage).Fields()["data"], R"({"theme":"default","dev":"soui"})");
    Terminate();
}

TEST_F(Pages, TheRecommendationPageFollowsEachItemAndIsClosedByAnExit) {
    Configure();
    // Each click takes the next step off the list: an item that opens, one that is refused, then
    // the call that closes the dialog.
    ServePage(kRecommendPage, 420, 260, R"(
        const steps = [[1, 3, 'https://example.org/editor'], [1, 4, '/bin/sh'], [0]];
        adStatus = note;
        onclick = () => jsReommendDlg(...steps.shift());)");
    StartWithValues();
    Record();
    Ui().Click(kMainWindow, "btn_filelist");
    Ui().Click(kListWindow, "btn_edit");
    const Rect page = WaitForPage(420);
    EXPECT_EQ(WaitForRequest(kRecommendPage).Fields()["data"],
              R"({"u_id":"u\"1\\\u000a&","theme":"default","function_module":"other","trigger_position":"title",)"
              R"("dev":"soui"})");

    ClickPage(page);
    // The first item's four notes must be in before the next click, or the two items' notes could
    // mix.
    WaitForNotes(4);
    ClickPage(page);
    EXPECT_THAT(WaitForNotes(8), ElementsAre("3;waiting", "3;opening", "3;opened", "3;finish;打开成功", //
                                             "4;waiting", "4;opening", "4;failed", "4;finish;打开失败"));
    EXPECT_THAT(Launched().WaitForCall(0), ElementsAre("xdg-open", "https://example.org/editor"));
    ClickPage(page);
    Ui().WaitUntilClosed(kWebDialog);

    Ui().Click(kListWindow, "btn_edit");
    WaitForPage(420);
    Terminate();
    // The page has loaded a second time and the program has ended, so a repeated status would have
    // made the count 9 or more.
    EXPECT_EQ(RequestsFor("/note").size(), 8U) << "finished items are not replayed";
}

TEST_F(Pages, WithoutTheWebEngineTheProgramRunsAndPagesFail) {
    Configure({{"Ads", "1"}});
    Start({}, CopyProgram({"libadv.so", "libcatchhelper.so"}));
    ChooseFromMenu("关于我们");
    Ui().Click(kWebDialog, "btn_flush");
    // The reload gives the dialog the page's size, and the failure its own again.
    WaitUntilSettled(kWebDialog);
    Ui().Click(kWebDialog, "btn_close");
    Ui().WaitUntilClosed(kWebDialog);
    Terminate();
}

TEST_F(Pages, WithoutAWorkingAdLibraryTheProgramSaysSoAndFails) {
    const std::filesystem::path executable = CopyProgram({"libcatchhelper.so"});
    // The first round finds no libadv.so. At its end another library is copied under that name,
    // which loads but lacks the function, so the second round gets the second message.
    // skip_existing keeps the second round's copy from throwing.
    for (const char* text :
         {"error:can't load adv,please reinstall", "error:can't get adv function,,please reinstall"}) {
        Process program({executable}, {.environment = {"MIVO_DEBUG=1"}});
        UiProbe ui(Desktop(), program);
        ui.Control(kNotice, text);
        ui.Click(kNotice, "确认");
        EXPECT_EQ(program.Wait(), 1);
        copy_file(Scratch("libcatchhelper.so"), Scratch("libadv.so"), std::filesystem::copy_options::skip_existing);
    }
}

} // namespace
} // namespace mivo::test
