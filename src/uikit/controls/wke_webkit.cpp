/*
 * Hosts a web view inside a control and turns the engine's notices into EventWkeNotify events and
 * messages to the host window. One engine, a table from view to control and the bound script
 * functions are shared by all controls. A view is created late, by the first LoadUrl that has an
 * address after OnCreate has succeeded. While a page from elsewhere than a file loads, a timer
 * counts ticks, and either a notice or the timeout ends the load through FinishLoad.
 */
#include "uikit/controls/wke_webkit.h"

#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "foundation/files/data_paths.h"
#include "foundation/system/date_time.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/kit/host_wnd.h"
#include "platform/os/debug_output.h"
#include "platform/web/engine_loader.h"
#include "uikit/controls/file_url.h"

namespace mivo::SOUI {
namespace {

constexpr int kTickTimer = 1;
constexpr std::chrono::milliseconds kTick{10};
constexpr std::chrono::milliseconds kLoadTimeout{31000};

// The table of controls owns neither side, so DestroyView has to take its entry out. std::less<>
// lets FromWebView search with a pointer to const.
struct SharedState {
    bool stopped = false;
    std::unique_ptr<web::IEngine> engine;
    std::map<web::IView*, SWkeWebkit*, std::less<>> controls;
    std::map<std::wstring, SWkeWebkit::JsHandler> functions;
};

SharedState& Shared() {
    static SharedState state;
    return state;
}

void PublishFunctions(web::IView& view) {
    std::vector<std::wstring> names;
    for (const auto& [name, handler] : Shared().functions) {
        names.push_back(name);
    }
    view.SetFunctions(names);
}

void TraceTick(const std::wstring& url) {
    if (os::IsDebugOutputEnabled()) {
        const DateTime now = LocalNow();
        os::DebugOutput(FormatString("%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d SOUI::SWkeWebkit::UrlOverTimeCounterRun,%s\r\n",
                                     now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond,
                                     WideToUtf8(url)));
    }
}

/// Rounds a widget's corners smoothly, which a mask can't.
class RoundedClip : public QGraphicsEffect {
public:
    explicit RoundedClip(int radius) : radius_(radius) {}

private:
    void draw(QPainter* painter) override {
        const QPixmap page = sourcePixmap(Qt::LogicalCoordinates, nullptr, NoPad);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // The page's picture serves as the brush, so the antialiased edge of the shape blends the
        // corners.
        painter->setBrush(page);
        painter->drawRoundedRect(sourceBoundingRect(), radius_, radius_);
        painter->restore();
    }

    int radius_;
};

} // namespace

SWkeWebkit::SWkeWebkit() {
    BindAttribute("url", [this](std::string_view url) { return SetUrl(url); });
    BindAttribute("url_changeLoad", loadOnlyOnChange_);
    BindAttribute("corner", [this](std::string_view radius) { return SetCorner(radius); });
    BindAttribute("caption_height", captionHeight_);
}

SWkeWebkit::~SWkeWebkit() {
    DestroyView();
}

void SWkeWebkit::StartEngine() {
    Shared().stopped = false;
}

void SWkeWebkit::StopEngine() {
    // Replaces the whole state, which drops the engine, the table of controls and the bound
    // functions at once. OnCreate then fails until StartEngine is called.
    Shared() = {.stopped = true};
}

SWkeWebkit* SWkeWebkit::FromWebView(const web::IView* view) {
    const auto found = Shared().controls.find(view);
    return found == Shared().controls.end() ? nullptr : found->second;
}

void SWkeWebkit::BindFunction(const std::wstring& name, JsHandler handler) {
    // Only a new name has to be sent to the views. A replaced handler takes effect by itself,
    // because OnCall looks it up by name at each call.
    if (Shared().functions.insert_or_assign(name, std::move(handler)).second) {
        for (const auto& [view, control] : Shared().controls) {
            PublishFunctions(*view);
        }
    }
}

void SWkeWebkit::UnbindFunction(const std::wstring& name) {
    Shared().functions.erase(name);
}

bool SWkeWebkit::OnCreate() {
    created_ = !Shared().stopped && web::IsEngineInstalled();
    SetAttribute("focusable", "1");
    // An address set by attribute before this point was only stored, as LoadUrl does nothing until
    // created_ is true.
    LoadUrl();
    return created_;
}

bool SWkeWebkit::CreateView() {
    std::unique_ptr<web::IEngine>& engine = Shared().engine;
    // The first view loads the engine and later ones share it. After a failure the pointer stays
    // empty, so the next LoadUrl tries again.
    if (!engine) {
        engine = web::LoadEngine(ToPath(GetCookieFilePath()));
    }
    if (!engine) {
        return false;
    }
    view_ = engine->CreateView(*this, *this);
    Shared().controls[view_.get()] = this;
    // Functions bound before this view existed reach it here, and later ones through BindFunction.
    PublishFunctions(*view_);
    setFocusProxy(&view_->Widget());
    ApplyCorner();
    OnSize();
    view_->Widget().show();
    return true;
}

void SWkeWebkit::DestroyView() {
    // From here on LoadUrl does nothing, so no new view can come up while this one goes.
    created_ = false;
    SetCounting(false);
    // The view's address is the key, so the entry has to go before the view is reset.
    Shared().controls.erase(view_.get());
    view_.reset();
}

void SWkeWebkit::OnSize() {
    if (view_) {
        // The engine takes an empty size for none at all, and keeps the one it had.
        view_->Widget().setGeometry({GetClientRect().topLeft(), GetClientRect().size().expandedTo({1, 1})});
    }
}

bool SWkeWebkit::SetUrl(std::string_view url) {
    // With loadOnlyOnChange_, setting the same address again doesn't reload the page.
    if (std::wstring wide = Utf8ToWide(url); !loadOnlyOnChange_ || wide != url_) {
        url_ = std::move(wide);
        LoadUrl();
    }
    return true;
}

bool SWkeWebkit::SetCorner(std::string_view radius) {
    if (!ParseValue(radius, corner_)) {
        return false;
    }
    Style().round = corner_;
    ApplyCorner();
    return true;
}

void SWkeWebkit::ApplyCorner() {
    if (view_) {
        // The widget takes ownership of the effect and deletes the one it had, so a null pointer
        // restores square corners.
        view_->Widget().setGraphicsEffect(corner_ > 0 ? std::make_unique<RoundedClip>(corner_).release() : nullptr);
    }
}

void SWkeWebkit::LoadUrl() {
    // An empty address is not worth creating a view for, but a view that exists does load it.
    if (!created_ || (!view_ && url_.empty())) {
        return;
    }
    // A mark left by an earlier timeout would make OnNotice swallow the result of this load.
    timedOut_ = false;
    if (!view_ && !CreateView()) {
        // Without an engine the load ends as a failed one, so listeners still get an answer.
        FinishLoad(kPageFailed, WkeNotifyCode::kFailed);
        return;
    }
    // Starts before Load, so that a result arriving during the call can still end the count. Empty
    // addresses and files have no timeout.
    SetCounting(timeoutEnabled_ && !url_.empty() && !IsFileUrl(url_));
    view_->Load(url_);
}

void SWkeWebkit::RunScript(const std::wstring& script) {
    if (view_) {
        view_->RunScript(script);
    }
}

void SWkeWebkit::SetCounting(bool counting) {
    counting_ = counting;
    // Each start or stop begins again at zero, so a new load gets the full time.
    ticks_ = 0;
    counting ? SetTimer(kTickTimer, kTick) : KillTimer(kTickTimer);
}

void SWkeWebkit::UrlOverTimeCounterRun() {
    if (!counting_ || !timeoutEnabled_) {
        return;
    }
    TraceTick(url_);
    // With ticks of 10 ms, the limit of 31000 ms is reached at tick 3100. Ticks are counted, not
    // time, so late ticks make the wait longer.
    if (++ticks_ * kTick >= kLoadTimeout) {
        // Set before Stop, since stopping may bring a notice of its own. OnNotice then drops it,
        // and the load is reported once, as timed out.
        timedOut_ = true;
        view_->Stop();
        FinishLoad(kPageTimedOut, WkeNotifyCode::kTimedOut);
    }
}

void SWkeWebkit::OnNotice(web::Notice notice) {
    using enum web::Notice;
    static const std::map<web::Notice, WkeNotifyCode> codes = {
        {NewWindow, WkeNotifyCode::kNewView},    {Loaded, WkeNotifyCode::kLoaded},
        {Failed, WkeNotifyCode::kFailed},        {RequestBegan, WkeNotifyCode::kUrlBegin},
        {RequestEnded, WkeNotifyCode::kUrlEnd},  {Painted, WkeNotifyCode::kPainted},
        {UrlChanged, WkeNotifyCode::kUrlChanged}};
    if (notice != Loaded && notice != Failed) {
        FireNotify(codes.at(notice));
    } else if (!std::exchange(timedOut_, false)) {
        RequestRelayout();
        FinishLoad(notice == Loaded ? kPageLoaded : kPageFailed, codes.at(notice));
    }
}

void SWkeWebkit::OnCall(const web::Call& call) {
    if (const auto bound = Shared().functions.find(call.function); bound != Shared().functions.end()) {
        const JsHandler handler = bound->second; // It may bind its name anew.
        handler(*this, call);
    }
}

void SWkeWebkit::OnMouse(QMouseEvent& event) {
    if (event.type() == QEvent::MouseButtonPress) {
        mousePressEvent(&event);
    } else if (event.type() == QEvent::MouseMove) {
        mouseMoveEvent(&event);
    } else {
        mouseReleaseEvent(&event);
    }
}

void SWkeWebkit::mousePressEvent(QMouseEvent* event) {
    // The edge itself belongs to the caption: with a height of 30, a press at y = 30 reaches
    // SCaption and one at 31 doesn't.
    if (event->position().y() <= captionHeight_) {
        SCaption::mousePressEvent(event);
    }
}

void SWkeWebkit::FinishLoad(int result, WkeNotifyCode code) {
    // Stops the count before anyone is told, because a handler may start another load, whose own
    // count must go on.
    SetCounting(false);
    PostHostNotify(result);
    FireNotify(code);
}

void SWkeWebkit::PostHostNotify(int result) {
    if (const SHostWnd* host = GetHost()) {
        // Carries the result in the first parameter and this control's address in the second,
        // which tells the host's controls apart.
        PostMessage(host->GetHwnd(),
                    {UM_WKE_LOAD_RESULT, static_cast<std::uintptr_t>(result), reinterpret_cast<std::intptr_t>(this)});
    }
}

void SWkeWebkit::FireNotify(WkeNotifyCode code) {
    EventWkeNotify event;
    event.code = code;
    FireEvent(event);
}

} // namespace mivo::SOUI
