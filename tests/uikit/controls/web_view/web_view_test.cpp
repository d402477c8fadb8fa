// The web engine can start only once in a process, so these tests share one rig in a program of their own.

#include "../control_test.h"
#include "foundation/text/encoding.h"
#include "support/http_server.h"
#include "uikit/controls/wke_webkit.h"

namespace mivo::test {
namespace {

using testing::Contains;
using testing::Not;

constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kWhite = 0xFFFFFF;

struct WebView : ControlTest {
    WebView() : ControlTest(WebPageRig()) {}
    // The window belongs to the base class and would outlive server_ and codes_, to which the
    // view's handler still writes. It has to go before them.
    ~WebView() override { window_.reset(); }

    SWkeWebkit& ShowView(const std::string& attributes) {
        auto& view = Show<SWkeWebkit>(R"(<wkeWebkit size="300,200" )" + attributes + "/>");
        view.Subscribe<EventWkeNotify>([this](EventWkeNotify& event) { codes_.push_back(event.code); });
        return view;
    }

    // A click on the first page opens /next only below y = 100, so the drags further up, between
    // 40 and 91, cannot open it. Paths not in the map get a 404, and /silent gets no answer.
    static HttpResponse Answer(const HttpRequest& request) {
        static const std::map<std::string, std::string> pages = {
            {"/", "<body style='background:blue' onclick='event.y > 100 && window.open(`/next`)'>"},
            {"/next", "<body onload='arrived(1.5, `文`)'>"},
            {"/broken", "<img src='/missing'>"}};
        if (!pages.contains(request.target)) {
            return {.status = 404,
                    .fault = request.target == "/silent" ? HttpResponse::Fault::Silent : HttpResponse::Fault::None};
        }
        return {.body = pages.at(request.target), .headers = {"Content-Type: text/html; charset=utf-8"}};
    }

    const HttpServer server_{Answer};
    std::vector<WkeNotifyCode> codes_;
};

TEST_F(WebView, PaintsDragsItsHostAndKeepsANewWindowInPlace) {
    std::vector<std::wstring> arguments;
    // Bound before any page loads, because /next calls it from its onload.
    SWkeWebkit::BindFunction(L"arrived", [&](SWkeWebkit&, const web::Call& call) { arguments = call.arguments; });
    SWkeWebkit& view = ShowView(R"(corner="12" url_changeLoad="1")");
    // The engine's view does not exist until there is an address to load.
    EXPECT_EQ(view.GetWebView(), nullptr);
    view.SetAttribute("url", server_.Url());
    AWAIT(screen_.Pixel(At(view, {150, 100})), kBlue);
    EXPECT_EQ(screen_.Pixel(At(view, {1, 1})), kWhite);
    EXPECT_EQ(SWkeWebkit::FromWebView(view.GetWebView()), &view);
    // With url_changeLoad set, the same address again causes no second load, as the request count
    // at the end confirms.
    view.SetAttribute("url", server_.Url());

    const QPoint before = window_->GetWindowRect().topLeft();
    // The host can be dragged by the view's top strip, which ends at y = 40. The drag from 41 must
    // do nothing, or the total below would have 50 in y.
    screen_.Drag(At(view, {100, 41}), At(view, {100, 91}));
    screen_.Drag(At(view, {100, 40}), At(view, {130, 40}));
    AWAIT(window_->GetWindowRect().topLeft() - before, QPoint(30, 0));

    screen_.Click(At(view, {150, 150}));
    // The number arrives as text. That the call came at all shows that the page opened by
    // window.open runs in this view.
    AWAIT(arguments, ElementsAre(L"1.5", L"文"));
    using enum WkeNotifyCode;
    EXPECT_THAT(codes_, testing::IsSupersetOf({kUrlBegin, kUrlChanged, kUrlEnd, kLoaded, kPainted, kNewView}));
    EXPECT_EQ(std::ranges::count(server_.Requests(), "/", &HttpRequest::target), 1);
}

TEST_F(WebView, TimesOutOnceAndReportsAMissingPartOfAPage) {
    SWkeWebkit& view = ShowView(R"(url=")" + server_.Url("/silent") + '"');
    const auto letTimePass = [&view] {
        // Calls the timeout counter directly, so no real time has to pass and the results can be
        // checked at once.
        for (int tick = 0; tick < 7000; ++tick) {
            view.UrlOverTimeCounterRun();
        }
    };
    view.SetTimeoutEnabled(false);
    letTimePass();
    EXPECT_THAT(codes_, IsEmpty());
    view.SetTimeoutEnabled(true);
    letTimePass();
    // A single entry: the ticks after the timeout do not report it again.
    EXPECT_THAT(codes_, ElementsAre(WkeNotifyCode::kTimedOut));

    // The page moves on by itself. Its first report, of the missing part, is taken for one of the load that was
    // given up; the next is the page's again.
    codes_.clear();
    // Navigates from within the page, bypassing the url attribute, so the control has not started
    // this load itself.
    view.RunScript(L"location.href = '" + Utf8ToWide(server_.Url("/broken")) + L"'");
    AWAIT(codes_, Contains(WkeNotifyCode::kLoaded));
    EXPECT_THAT(codes_, Not(Contains(WkeNotifyCode::kFailed)));

    codes_.clear();
    view.SetAttribute("url", server_.Url("/broken"));
    AWAIT(codes_, Contains(WkeNotifyCode::kLoaded));
    // Loaded through the attribute, the same page does report its missing image, and just once.
    EXPECT_THAT(codes_, Contains(WkeNotifyCode::kFailed).Times(1));
}

} // namespace
} // namespace mivo::test
