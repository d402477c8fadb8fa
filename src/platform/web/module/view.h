#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/web/module/page.h"
#include "platform/web/web_view.h"

class QWebEngineLoadingInfo;

namespace mivo::web {

/// A view on Qt WebEngine. Notices and calls reach the listener from the event loop, never from inside the engine,
/// so that it may do anything with the view.
class View : public IView, public QWebEngineUrlRequestInterceptor {
public:
    View(QWebEngineProfile& profile, QWidget& parent, IViewListener& listener);
    ~View() override;

    QWidget& Widget() override { return widget_; }
    void Load(const std::wstring& address) override;
    void Stop() override { widget_.stop(); }
    void RunScript(const std::wstring& script) override { page_.runJavaScript(QString::fromStdWString(script)); }
    void SetFunctions(const std::vector<std::wstring>& names) override;
    QSize ContentsSize() const override { return contentsSize_; }

private:
    void interceptRequest(QWebEngineUrlRequestInfo&) override { Notify(Notice::RequestBegan); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnLoadingChanged(const QWebEngineLoadingInfo& load);
    void OnMessage(const QJsonArray& message);
    void MeasureLoadedPage();
    void Notify(Notice notice);
    /// Drops the report if another page has been asked for meanwhile.
    void Report(std::function<void()> report);

    IViewListener& listener_;
    int loadCount_ = 0;
    bool blank_ = true;
    QSize contentsSize_{0, 0};
    Page page_;
    QWebEngineView widget_;
};

} // namespace mivo::web
