#include <QFile>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/web/module/view.h"

namespace mivo::web {
namespace {

class Engine : public IEngine {
public:
    explicit Engine(const std::filesystem::path& storage) {
        profile_.setPersistentStoragePath(QFile::decodeName(storage.c_str()));
        profile_.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        QWebEngineSettings& settings = *profile_.settings();
        settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings.setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings.setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        // Otherwise a link with another scheme would be handed to whichever program the desktop has for it.
        settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }

    std::unique_ptr<IView> CreateView(QWidget& parent, IViewListener& listener) override {
        return std::make_unique<View>(profile_, parent, listener);
    }

private:
    QWebEngineProfile profile_{QStringLiteral("pages")};
};

} // namespace
} // namespace mivo::web

void createWebEngine(const std::filesystem::path& storage, std::unique_ptr<mivo::web::IEngine>& engine) {
    // Drawn in software, a page is a widget like any other: it needs no graphics driver, can be clipped and dimmed,
    // and Qt doesn't have to rebuild the window that it appears in.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    engine = std::make_unique<mivo::web::Engine>(storage);
}
