#pragma once

#include "platform/kit/caption.h"
#include "platform/web/web_view.h"

namespace mivo {

/// Posted to the host of a web view. wParam is a load result, lParam the control's address.
inline constexpr MessageId UM_WKE_LOAD_RESULT = WM_USER + 134;
inline constexpr int kPageLoaded = 0;
inline constexpr int kPageFailed = -9999;
inline constexpr int kPageTimedOut = -9998;

namespace SOUI {

enum class WkeNotifyCode { kNewView, kLoaded, kFailed, kUrlBegin, kUrlEnd, kPainted, kUrlChanged, kTimedOut };

struct EventWkeNotify : Event<32071414, "on_wkenotify"> {
    WkeNotifyCode code = WkeNotifyCode::kNewView;
};

/// "wkeWebkit": shows the web page at "url", with corners of radius "corner"; its top "caption_height" drags the host.
/// With "url_changeLoad", setting the same address again doesn't reload. Its desired size is the page's.
///
/// The engine is loaded for the first address. Where it is not installed, the control is not created.
class SWkeWebkit : public SCaption, private web::IViewListener {
public:
    using JsHandler = std::function<void(SWkeWebkit& caller, const web::Call& call)>;

    SWkeWebkit();
    ~SWkeWebkit() override;

    /// Before any layout is loaded, and after the last view has gone.
    static void StartEngine();
    static void StopEngine();
    static SWkeWebkit* FromWebView(const web::IView* view);

    /// Gives the pages of all views a global function, in place of an earlier one of that name.
    static void BindFunction(const std::wstring& name, JsHandler handler);
    /// Its calls do nothing from now on.
    static void UnbindFunction(const std::wstring& name);

    /// Null until a page has been asked for.
    web::IView* GetWebView() const { return view_.get(); }
    QSize GetContentsSize() const { return view_ ? view_->ContentsSize() : QSize(0, 0); }
    void RunScript(const std::wstring& script);

    void LoadUrl();
    /// Off also holds a count that is running.
    void SetTimeoutEnabled(bool enabled) { timeoutEnabled_ = enabled; }
    /// One tick of the load's time-out.
    void UrlOverTimeCounterRun();

protected:
    bool OnCreate() override;
    void OnDestroy() override { DestroyView(); }
    void OnSize() override;
    void OnTimer(int) override { UrlOverTimeCounterRun(); }
    QSize MeasureContent(QSize) const override { return GetContentsSize(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
    void OnNotice(web::Notice notice) override;
    void OnCall(const web::Call& call) override;
    void OnMouse(QMouseEvent& event) override;

    bool CreateView();
    void DestroyView();
    bool SetUrl(std::string_view url);
    bool SetCorner(std::string_view radius);
    void ApplyCorner();
    void SetCounting(bool counting);
    void FinishLoad(int result, WkeNotifyCode code);
    void PostHostNotify(int result);
    void FireNotify(WkeNotifyCode code);

    std::unique_ptr<web::IView> view_;
    std::wstring url_;
    bool loadOnlyOnChange_ = false;
    int corner_ = 0;
    int captionHeight_ = 40;
    bool created_ = false;
    bool timeoutEnabled_ = true;
    int ticks_ = 0;
    bool counting_ = false;
    /// The next report of a finished or failed load, which is that of the load that was given up, is ignored.
    bool timedOut_ = false;
};

/// Keeps the web engine started for as long as it lives, which must be shorter than the application does.
class WebEngineGuard {
public:
    WebEngineGuard() { SWkeWebkit::StartEngine(); }
    WebEngineGuard(const WebEngineGuard&) = delete;
    WebEngineGuard& operator=(const WebEngineGuard&) = delete;
    ~WebEngineGuard() { SWkeWebkit::StopEngine(); }
};

} // namespace SOUI
} // namespace mivo
