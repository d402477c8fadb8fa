/*
 * Gives pages their global functions through an injected script, and turns the console lines it
 * writes back into JSON arrays for the receiver.
 */
#include "platform/web/module/page.h"

#include <QColor>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace mivo::web {
namespace {

constexpr char kSender[] = R"(
    const log = console.info.bind(console), stringify = JSON.stringify;
    const send = (...message) => { log('%1' + stringify(message)); };
)";

// With "save" in the list, save(5, null) sends ["call","save","5",""].
constexpr char kFunctions[] = R"(
    for (const name of %1) {
        window[name] = (...values) => send('call', name, ...values.map(value => String(value ?? '')));
    }
)";

// Failed loads don't bubble, hence the capturing listener; the Element test leaves out script
// errors, whose target is the window.
constexpr char kRequestWatch[] = R"(
    new PerformanceObserver(list => list.getEntries().forEach(() => send('ended'))).observe({type: 'resource'});
    addEventListener('error', event => event.target instanceof Element && send('failed'), true);
)";

} // namespace

Page::Page(QWebEngineProfile& profile, Receiver receiver) : QWebEnginePage(&profile), receiver_(std::move(receiver)) {
    setBackgroundColor(Qt::transparent);
}

void Page::SetFunctions(const QStringList& names) {
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson());
    const QString functions = QString(kSender).arg(token_) + QString(kFunctions).arg(list);

    QWebEngineScript script;
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // The braces keep the constants out of the page's global scope, so the functions can be
    // defined again without a redeclaration error.
    script.setSourceCode(u'{' + functions + kRequestWatch + u'}');
    scripts().clear();
    scripts().insert(script);
    // An inserted script only reaches later documents, so the current one gets the functions
    // directly. The request watch is left out, as a second one would report everything twice.
    if (!url().isEmpty()) {
        runJavaScript(u'{' + functions + u'}');
    }
}

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& text, int, const QString&) {
    if (text.startsWith(token_)) {
        receiver_(QJsonDocument::fromJson(text.mid(token_.size()).toUtf8()).array());
    }
}

} // namespace mivo::web
