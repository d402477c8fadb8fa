#include "online/pages/dlg_web_frame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

#include "foundation/text/encoding.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {
namespace {

constexpr QSize kLoadingSize{140, 140};
constexpr QSize kErrorWindowSize{160, 160};
constexpr int kFadeMs = 80;

} // namespace

SDlgWebFrame::SDlgWebFrame(std::string_view pageSize)
    : SDlgBase(ResourceIndex::LAYOUTGLOBAL::XML_WKEDLG), pageSize_(pageSize) {
    BindCommand(ControlName::btn_close, [this] { EndDialog(IDCANCEL); });
    BindCommand(ControlName::btn_flush, [this] { Reload(); });
}

Handled SDlgWebFrame::ProcessMessage(const Message& message) {
    if (message.id == WM_INITDIALOG) {
        FindChildren();
        SDlgBase::ProcessMessage(message);
        ShowCaptionStrip(false);
        ShowErrorView(false);
        OnInitDialog();
        return 1;
    }
    if (message.id != UM_WKE_LOAD_RESULT) {
        return SDlgBase::ProcessMessage(message);
    }
    if (const int result = static_cast<int>(message.wParam); result == kPageLoaded) {
        ShowPage();
    } else if (result == kPageFailed || result == kPageTimedOut) {
        ShowFailure();
    }
    return 0;
}

void SDlgWebFrame::FindChildren() {
    background_ = FindChildByName(ControlName::wnd_root);
    caption_ = FindChildByName(ControlName::caption_wke);
    loadingView_ = FindChildByName(ControlName::wnd_loading);
    errorView_ = FindChildByName(ControlName::wnd_error);
    page_ = dynamic_cast<SOUI::SWkeWebkit*>(FindChildByName(ControlName::wke_test));
}

void SDlgWebFrame::LoadPage() {
    SOUI::SWkeWebkit::BindFunction(L"jsCopyTextData", [](SOUI::SWkeWebkit&, const web::Call& call) {
        QGuiApplication::clipboard()->setText(SOUI::ToQString(call.Argument(0)));
    });
    SOUI::SWkeWebkit::BindFunction(L"jsCommonTipDlg", [](SOUI::SWkeWebkit& caller, const web::Call&) {
        if (dynamic_cast<SDlgWebFrame*>(caller.GetHost())) {
            PostMessage(GetHostOf(caller), {WM_CLOSE});
        }
    });
    SetPageAttribute("url", WideToUtf8(address_));
    if (address_.empty() || !page_) {
        ShowLoadingView(false);
        ShowErrorView(true);
    }
}

void SDlgWebFrame::ShowPage() {
    const bool fade = loadingShown_;
    ShowErrorView(false);
    ShowLoadingView(false);
    OnLoadResult(kPageLoaded);
    // A page that asks for no room, or for more than there is, must still be usable.
    const QSize room = GetRoot()->screen()->availableSize().shrunkBy(GetRoot()->GetStyle().padding);
    const QSize size = page_->GetContentsSize().expandedTo(kLoadingSize).boundedTo(room);
    if (size != page_->GetContentsSize()) {
        SetPageAttribute("size", "-2,-2");
    }
    ResizeContent(size);
    CenterWindow();
    if (fade) {
        FadeIn();
    }
    page_->SetFocus();
}

void SDlgWebFrame::ShowFailure() {
    ShowErrorView(true);
    FadeIn();
    OnLoadResult(kPageFailed);
}

void SDlgWebFrame::ShowCaptionStrip(bool show) {
    caption_->SetAttribute("pos", show ? "0,0,-0,41" : "0,0,0,0");
    caption_->SetVisible(show);
}

void SDlgWebFrame::ShowLoadingView(bool show) {
    loadingShown_ = show;
    loadingView_->SetVisible(show);
    SetPageAttribute("size", show ? "0,0" : pageSize_);
    if (show) {
        SetCornerStyle(kSquareCorner);
        ResizeContent(kLoadingSize);
    }
}

void SDlgWebFrame::ShowErrorView(bool show) {
    errorView_->SetVisible(show);
    if (page_) {
        page_->SetVisible(!show);
    }
    if (show) {
        loadingView_->SetVisible(false);
        SetCornerStyle(kSquareCorner);
        ResizeContent(kErrorWindowSize.shrunkBy(GetRoot()->GetStyle().padding));
        CenterWindow();
    }
}

void SDlgWebFrame::SetCornerStyle(int radius) {
    SetPageAttribute("corner", std::to_string(radius));
    background_->SetAttribute("class", radius != 0 ? "gts_wke_bkgnd_round" : "gts_wke_bkgnd_normal");
    GetRoot()->SetAttribute("skin", radius != 0 ? "gs_bg_round_shadow" : "gs_bg_border_shadow");
}

void SDlgWebFrame::ResizeContent(QSize size) {
    MoveWindow(QRect(GetWindowRect().topLeft(), size.grownBy(GetRoot()->GetStyle().padding)));
}

void SDlgWebFrame::FadeIn() {
    auto fade = std::make_unique<QPropertyAnimation>(GetRoot(), "windowOpacity", GetRoot());
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade.release()->start(QAbstractAnimation::DeleteWhenStopped);
}

void SDlgWebFrame::RunScript(const std::wstring& script) const {
    if (page_) {
        page_->RunScript(script);
    }
}

void SDlgWebFrame::SetPageAttribute(std::string_view name, std::string_view value) const {
    if (page_) {
        page_->SetAttribute(name, value);
    }
}

WindowHandle SDlgWebFrame::GetHostOf(const SOUI::SWkeWebkit& page) {
    return page.GetHost() ? page.GetHost()->GetHwnd() : WindowHandle::None;
}

} // namespace mivo
