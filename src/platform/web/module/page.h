#pragma once

#include <QJsonArray>
#include <QUuid>
#include <QWebEnginePage>
#include <functional>

namespace mivo::web {

/// A page that shows no dialogs, and whose scripts can send messages to the program.
class Page : public QWebEnginePage {
public:
    /// The first item of a message is its kind: "call" (then the name and the arguments), "ended" or "failed".
    using Receiver = std::function<void(const QJsonArray& message)>;

    Page(QWebEngineProfile& profile, Receiver receiver);

    void SetFunctions(const QStringList& names);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& text, int, const QString&) override;

    // These would run a modal loop inside the engine's call.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    /// Messages travel as console lines that begin with this secret, which an embedded frame doesn't know.
    const QString token_ = QUuid::createUuid().toString(QUuid::Id128);
    Receiver receiver_;
};

} // namespace mivo::web
