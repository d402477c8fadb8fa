#include "online/pages/dlg_wke.h"

#include "foundation/text/numbers.h"
#include "online/pages/page_address.h"
#include "online/service/statistics_mgr.h"
#include "platform/desktop/launcher.h"

namespace mivo {
namespace {

/// wParam is what the page asks for.
constexpr MessageId UM_PAGE_REQUEST = WM_USER + 133;
constexpr int kRequestClose = -1;
constexpr int kRequestOpen = 2;

/// The room that a page gets while it is loaded again.
const std::map<SDlgWke::Mode, QSize> WkeDlgSizeTable = {
    {SDlgWke::Mode::None, {400, 400}}, {SDlgWke::Mode::About, {750, 470}}, {SDlgWke::Mode::Feedback, {568, 622}}};

} // namespace

Handled SDlgWke::ProcessMessage(const Message& message) {
    if (message.id == UM_PAGE_REQUEST && static_cast<int>(message.wParam) == kRequestClose) {
        EndDialog(IDCLOSE);
        return 0;
    }
    return SDlgWebFrame::ProcessMessage(message);
}

void SDlgWke::OnInitDialog() {
    ShowLoadingView(true);
    LoadMode();
}

/// Without an address or a web engine the failure view comes back at once.
void SDlgWke::Reload() {
    ResizeContent(WkeDlgSizeTable.at(mode_));
    if (GetPage()) {
        GetPage()->SetTimeoutEnabled(false);
    }
    ShowErrorView(false);
    ShowCaptionStrip(false);
    ShowLoadingView(false);
    CenterWindow();
    LoadMode();
}

void SDlgWke::LoadMode() {
    using SOUI::SWkeWebkit;
    address_.clear();
    if (mode_ == Mode::About) {
        address_ = BuildAboutPageUrl();
        SWkeWebkit::BindFunction(L"jsAboutDlgNotify", OnAboutNotify);
    } else if (mode_ == Mode::Feedback) { // The service has no address for this page.
        SWkeWebkit::BindFunction(L"fb_close", CloseFromPage);
        SWkeWebkit::BindFunction(L"fb_OpenUrl",
                                 [](SWkeWebkit&, const web::Call& call) { desktop::OpenWebAddress(call.Argument(0)); });
    }
    LoadPage();
}

void SDlgWke::OnLoadResult(int result) {
    if (result == kPageLoaded) {
        SetCornerStyle(0);
    } else {
        CStatisticsMgr::ReportWebPageLoadFail(address_);
    }
}

void SDlgWke::OnAboutNotify(SOUI::SWkeWebkit& caller, const web::Call& call) {
    if (const int request = ParseInt(call.Argument(0)); request == kRequestClose) {
        CloseFromPage(caller, call);
    } else if (request == kRequestOpen) {
        desktop::OpenWebAddress(call.Argument(1));
    }
}

void SDlgWke::CloseFromPage(SOUI::SWkeWebkit& caller, const web::Call&) {
    PostMessage(GetHostOf(caller), {UM_PAGE_REQUEST, static_cast<std::uintptr_t>(kRequestClose)});
}

} // namespace mivo
