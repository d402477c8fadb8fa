#pragma once

#include <QObject>
#include <QTimer>
#include <QWindow>
#include <map>

namespace mivo::SOUI {

/// While the debug output is on, writes a line to it whenever a window or menu looks different: "ui " and a JSON
/// object with the window and the names, texts, states and screen rectangles (device pixels) of its controls.
/// It shows what a layout has come to, and lets a script find a control by its name.
///
/// It also writes "beat " and the steady clock's milliseconds twenty times a second, from the UI thread's loop, so
/// that a script sees for how long the windows could not have answered.
class UiTrace : public QObject {
public:
    UiTrace();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Report();

    QTimer delay_;
    QTimer beat_;
    std::map<WId, QByteArray> reported_;
};

} // namespace mivo::SOUI
