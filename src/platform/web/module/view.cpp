#include "platform/web/module/view.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

namespace mivo::web {
namespace {

/// The engine declares a page opaque, and Qt would paint nothing behind the corners that a clip has taken off.
void KeepBackgroundPainted(QWidget& page) {
    if (page.testAttribute(Qt::WA_OpaquePaintEvent)) {
        page.setAttribute(Qt::WA_OpaquePaintEvent, false);
        page.window()->update();
    }
}

} // namespace

View::View(QWebEngineProfile& profile, QWidget& parent, IViewListener& listener)
    : listener_(listener), page_(profile, std::bind_front(&View::OnMessage, this)), widget_(&parent) {
    widget_.installEventFilter(this);
    widget_.setContextMenuPolicy(Qt::NoContextMenu);
    widget_.setPage(&page_);
    page_.setUrlRequestInterceptor(this);

    connect(&page_, &Page::loadingChanged, this, &View::OnLoadingChanged);
    connect(&page_, &Page::urlChanged, this, [this] { Notify(Notice::UrlChanged); });
    connect(&page_, &Page::renderProcessTerminated, this, [this] { Notify(Notice::Failed); });
    connect(&page_, &Page::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        Notify(Notice::NewWindow);
        // A load of ours is trusted more than one of the page's, so it must not get a local file this way.
        if (const QUrl url = request.requestedUrl(); url.scheme() == u"http" || url.scheme() == u"https") {
            Report([this, url] { page_.load(url); });
        }
    });
}

View::~View() {
    blank_ = true;
    widget_.removeEventFilter(this);
    page_.disconnect(this);
}

void View::Load(const std::wstring& address) {
    ++loadCount_;
    blank_ = address.empty();
    page_.load(QUrl(blank_ ? QStringLiteral("about:blank") : QString::fromStdWString(address)));
}

void View::SetFunctions(const std::vector<std::wstring>& names) {
    QStringList list;
    std::ranges::transform(names, std::back_inserter(list), QString::fromStdWString);
    page_.SetFunctions(list);
}

bool View::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &widget_) {
        // The page is drawn by a child, which the engine replaces now and then.
        if (event->type() == QEvent::ChildPolished) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        KeepBackgroundPainted(static_cast<QWidget&>(*watched));
        Notify(Notice::Painted);
        break;
    case QEvent::KeyPress:
        // No page can keep the user from closing its dialog.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            QCoreApplication::sendEvent(widget_.parentWidget(), event);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        listener_.OnMouse(static_cast<QMouseEvent&>(*event));
        break;
    default:
        break;
    }
    return false;
}

void View::OnLoadingChanged(const QWebEngineLoadingInfo& load) {
    if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        Notify(Notice::RequestEnded);
        MeasureLoadedPage();
    } else if (load.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
        Notify(Notice::Failed);
    }
}

/// The engine's own figure comes with a painted frame, and a page is usually hidden until its size is known.
void View::MeasureLoadedPage() {
    const QString script = "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]";
    page_.runJavaScript(script, QWebEngineScript::ApplicationWorld, [this, load = loadCount_](const QVariant& answer) {
        if (!blank_ && load == loadCount_) {
            const QVariantList size = answer.toList();
            contentsSize_ = {size.value(0).toInt(), size.value(1).toInt()};
            Notify(Notice::Loaded);
        }
    });
}

void View::OnMessage(const QJsonArray& message) {
    const QString kind = message.at(0).toString();
    if (kind != u"call") {
        Notify(kind == u"failed" ? Notice::Failed : Notice::RequestEnded);
        return;
    }
    Call call{message.at(1).toString().toStdWString()};
    for (qsizetype i = 2; i < message.size(); ++i) {
        call.arguments.push_back(message.at(i).toString().toStdWString());
    }
    Report([this, call] { listener_.OnCall(call); });
}

void View::Notify(Notice notice) {
    Report([this, notice] { listener_.OnNotice(notice); });
}

void View::Report(std::function<void()> report) {
    const auto deliver = [this, load = loadCount_, report = std::move(report)] {
        if (!blank_ && load == loadCount_) {
            report();
        }
    };
    QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

} // namespace mivo::web
