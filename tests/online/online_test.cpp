/*
 * Drives the service client, the usage reporter and three dialogs, with a local HttpServer in the
 * place of the real service. StartService points the configuration at that server, so a test
 * controls each answer and can read the requests that arrived. DeleteServiceConfig has to end
 * every such test, or the next one would meet its configuration; the Dialogs fixture does this in
 * its destructor. The modal dialogs block their caller, so their checks are queued with Soon first
 * and run inside the dialog's own loop.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "features/settings/effect_settings.h"
#include "foundation/files/data_paths.h"
#include "foundation/text/encoding.h"
#include "foundation/ui/text_fitting.h"
#include "online/ads/bll_recommend.h"
#include "online/pages/dlg_invite_comment.h"
#include "online/pages/dlg_wke.h"
#include "online/service/srv_product.h"
#include "online/service/statistics_mgr.h"
#include "online/service/update_check.h"
#include "online/service/usage_reporter.h"
#include "support/http_server.h"
#include "support/ui/ui_rig.h"
#include "uikit/controls/extended_controls.h"

namespace mivo::test {
namespace {

using namespace SOUI;

// The order counts: the old configuration goes, the file is written, and then the new
// configuration starts with the new addresses. All three addresses lead to the one server.
void StartService(const HttpServer& server) {
    DeleteServiceConfig();
    WriteFile(ToPath(GetConfigIniPath()),
              "[Service]\nServer=" + server.Url() + "\nWebUrl=" + server.Url() + "\nAdUrl=" + server.Url());
    StartServiceConfig(WindowHandle::None);
}

TEST(Service, VersionsAreComparedAsTextAndABadAnswerOffersNone) {
    // The first differing character decides. "4" is newer although 4 is the smaller number, and
    // "1000" is not. "372" and "380" enclose the program's own version, which therefore sorts from
    // "372" up to, but not including, "380". The remaining answers are no text version, no object,
    // nesting without an end, and a failed status with a good body.
    const std::pair<HttpResponse, bool> cases[] = {
        {{.body = R"({"version": "380"})"}, true},  {{.body = R"({"version": "4"})"}, true},
        {{.body = R"({"version": "372"})"}, false}, {{.body = R"({"version": "1000"})"}, false},
        {{.body = R"({"version": ["9"]})"}, false}, {{.body = "[9]"}, false},
        {{.body = std::string(5000, '[')}, false},  {{.status = 500, .body = R"({"version": "9"})"}, false},
    };
    for (const auto& [answer, newer] : cases) {
        const HttpServer server(answer);
        StartService(server);
        // The answer comes asynchronously; asked earlier, IsUpdateAvailable could speak before it
        // is there.
        GetServiceConfig().WaitForAnswer();
        EXPECT_EQ(IsUpdateAvailable(), newer) << answer.body.substr(0, 40);
    }
    DeleteServiceConfig();
}

TEST(Service, ALogFileIsSentWhateverTheSwitchSays) {
    const HttpServer server;
    StartService(server);
    // Request 0 is the one that the start of the service makes. Waiting for it here gives the log
    // the index 1 below.
    server.WaitForRequest(0);
    const TempDir folder;
    // The first two texts are no usable log and must send nothing, or request 1 would be theirs.
    // In the third the empty window becomes "MainWnd".
    for (const char* log : {"{", "[1]", R"({"log_type": "1", "log_content": {"button": "按钮", "window": ""}})"}) {
        WriteFile(folder / "log", log);
        CStatisticsMgr::UploadLogFile(folder.Wide(L"log"), true);
    }
    EXPECT_EQ(server.WaitForRequest(1).Fields()["log_content"], R"({"button":"按钮","window":"MainWnd"})");
    DeleteServiceConfig();
}

TEST(Service, TheSoundOptionsListTheEffectsThatAreOn) {
    CArgOutput parameters;
    // The two microphone effects share one entry, joined by a comma; the blank in "System
    // _enhance" belongs to the expected text.
    EffectSettings{.noiseSuppression = true, .micGainControl = true, .speakerGainControl = true}.AddTo(parameters);
    EXPECT_EQ(CUsageReporter::SoundOptionText(parameters),
              LR"({"micro":"denoise,mic_enhance","speaker":"System _enhance"})");
}

class Dialogs : public testing::Test {
protected:
    Dialogs() {
        RegisterExtendedControls(rig_.App());
        rig_.TakeProblems(); // The tests before this one had the rig.
    }
    ~Dialogs() override { DeleteServiceConfig(); }

    // Looks up the top modal dialog anew on each call. The result is dereferenced unchecked, so
    // call it only while a dialog is open.
    static SHostWnd& Newest() { return *SHostWnd::FromHandle(CMgrModalDlg::GetInstance().GetTopWnd()); }

    UiRig& rig_ = WebPageRig();
};

TEST_F(Dialogs, APageThatTimesOutShowsTheFailureView) {
    // The page gets no answer, so it is still loading when the queued check runs.
    const HttpServer silent(HttpResponse{.fault = HttpResponse::Fault::Silent});
    StartService(silent);
    const auto letTimeOut = [this] {
        EXPECT_TRUE(Newest().FindChildByName("wnd_loading")->IsVisible());
        // Running the counter by hand replaces the real wait; 3100 runs must be enough to pass its
        // limit.
        for (int tick = 0; tick < 3100; ++tick) {
            Newest().FindChildByName2<SWkeWebkit>("wke_test")->UrlOverTimeCounterRun();
        }
        DispatchMessages();
        EXPECT_TRUE(Newest().FindChildByName("wnd_error")->IsVisible());
        EXPECT_EQ(Newest().GetWindowRect().size(), QSize(160, 160));
        // Ends the modal loop, which makes the blocked call below return IDCANCEL.
        SendMessage(Newest().GetHwnd(), {WM_CLOSE});
    };

    SDlgWke about;
    about.SetMode(SDlgWke::Mode::About);
    rig_.Soon(letTimeOut);
    EXPECT_EQ(about.DoModalAuto(), IDCANCEL);
    rig_.Soon(letTimeOut);
    EXPECT_EQ(CbllRecommend().ShowDialog(), IDCANCEL);
}

TEST_F(Dialogs, ARecommendationPageHearsOfTheItemsInProgress) {
    // The page turns a call of adStatus into a request, so the server can see that the script ran
    // with its text: '5;opening' arrives as /status/5;opening.
    const HttpServer server(HttpResponse{.body = "<script>adStatus = text => fetch('/status/' + text)</script>",
                                         .headers = {"Content-Type: text/html"}});
    StartService(server);
    CbllRecommend client;
    // The status is handed over before any dialog exists, so it has to be kept until the page can
    // take it.
    client.OnMainThreadCall(CbllRecommend::TaskEvent::Status, 5, L"adStatus('5;opening')");
    // Declared out here because a jthread joins when it is destroyed. Inside the queued function
    // that join would block the thread that the page needs to run on.
    std::jthread closer;
    rig_.Soon([&] {
        EXPECT_EQ(client.ShowDialog(), IDOK) << "there is only one dialog";
        // The handle is fetched on the dialog's thread, before the new thread starts. That thread
        // may only post the close message, as windows belong to the other one.
        closer = std::jthread([&server, dialog = Newest().GetHwnd()] {
            EXPECT_TRUE(WaitUntil(
                [&] { return std::ranges::count(server.Requests(), "/status/5;opening", &HttpRequest::target) == 1; }));
            PostMessage(dialog, {WM_CLOSE});
        });
    });
    client.ShowDialog();
}

TEST_F(Dialogs, TheInvitationFitsItsTextFollowsItsOwnerAndComesOnlyOnce) {
    SDlgBaseWnd owner(rig_.AddResource("LAYOUT:owner", R"(<host width="700" height="400"><root/></host>)"));
    owner.Create();
    rig_.Show(owner);
    SDlgInviteComment& invitation = *SDlgInviteComment::GetInstance();
    const std::wstring text(30, L'录');
    invitation.SetTexts({}, text);
    invitation.Create(owner.GetHwnd());
    SendMessage(invitation.GetHwnd(), {WM_INITDIALOG});
    // A fixed 448 - 195 = 253 plus the measured text: the window grows with its text.
    EXPECT_EQ(invitation.GetWindowRect().width(),
              448 - 195 + MeasureWindowText(invitation.FindChildByName("txt_tip1"), text).width());

    invitation.FollowWindow(owner.GetHwnd());
    owner.MoveWindow(QPoint(200, 100));
    // The owner's QRect now runs from (200, 100) to (899, 499), as 700 by 400 pixels do. The
    // invitation ends 22 to the left of that corner and 50 above it.
    EXPECT_TRUE(rig_.PumpUntil([&] { return invitation.GetWindowRect().bottomRight() == QPoint(877, 449); }));

    // The OK command leaves the instance in place, while the close command takes it away for good.
    // After that the reference must not be used.
    invitation.GetRoot()->FindChildByID(IDOK)->FireCommand();
    EXPECT_EQ(SDlgInviteComment::GetInstance(), &invitation);
    invitation.GetRoot()->FindChildByID(IDCLOSE)->FireCommand();
    EXPECT_EQ(SDlgInviteComment::GetInstance(), nullptr);
    // Lets work that the closing queued run now, so that its problems are among those taken next.
    QCoreApplication::processEvents();
    EXPECT_THAT(rig_.TakeProblems(), testing::IsEmpty());
}

} // namespace
} // namespace mivo::test
