#pragma once

#include "uikit/controls/wke_webkit.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

/// What the dialogs that show a web page share: a small square while the page loads or after it has failed to, and
/// else the page alone, at its own size.
class SDlgWebFrame : public SOUI::SDlgBase {
public:
    /// Null until a page has been asked for.
    web::IView* GetWebView() const { return page_ ? page_->GetWebView() : nullptr; }
    void RunScript(const std::wstring& script) const;

protected:
    static constexpr int kSquareCorner = 4;

    /// `pageSize` is the web view's "size" while it is shown.
    explicit SDlgWebFrame(std::string_view pageSize);

    Handled ProcessMessage(const Message& message) override;

    virtual void OnInitDialog() = 0;
    /// The refresh link was clicked.
    virtual void Reload() = 0;
    /// kPageLoaded, just before the page is shown, or kPageFailed, once the failure is on show.
    virtual void OnLoadResult(int result) = 0;

    /// Without an address, or without a web engine, the failure view is shown at once.
    void LoadPage();
    void ShowCaptionStrip(bool show);
    void ShowLoadingView(bool show);
    void ShowErrorView(bool show);
    void SetCornerStyle(int radius);
    /// Adds the room for the shadow, and keeps the top left corner.
    void ResizeContent(QSize size);
    SOUI::SWkeWebkit* GetPage() const { return page_; }
    static WindowHandle GetHostOf(const SOUI::SWkeWebkit& page);

    std::wstring address_;

private:
    void FindChildren();
    void ShowPage();
    void ShowFailure();
    void FadeIn();
    void SetPageAttribute(std::string_view name, std::string_view value) const;

    std::string_view pageSize_;
    SOUI::SWindow* background_ = nullptr;
    SOUI::SWindow* caption_ = nullptr;
    SOUI::SWindow* loadingView_ = nullptr;
    SOUI::SWindow* errorView_ = nullptr;
    SOUI::SWkeWebkit* page_ = nullptr; ///< Null where the engine isn't installed.
    bool loadingShown_ = false;
};

} // namespace mivo
