/*
 * Describes the visible windows and menus as lines of JSON and writes those that have changed. An
 * application-wide event filter starts a short timer; when it runs out, Report describes all the
 * windows afresh and compares the result with `reported_`. A second timer writes the beat. With
 * the debug output off, neither the filter nor the timers are started.
 */
#include "platform/kit/ui_trace.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include "platform/kit/host_wnd.h"
#include "platform/kit/progress.h"
#include "platform/os/debug_output.h"

namespace mivo::SOUI {
namespace {

/// Gathers the changes of one frame into one line.
constexpr std::chrono::milliseconds kDelay{15};
constexpr std::chrono::milliseconds kBeatInterval{50};

QJsonArray OnScreen(const QWidget& widget, const QRect& area) {
    const QPoint corner = widget.mapToGlobal(area.topLeft()) * widget.devicePixelRatioF();
    // Multiplying by a qreal rounds to the nearest pixel: at a ratio of 1.5, a width of 101
    // becomes 152.
    const QSize size = area.size() * widget.devicePixelRatioF();
    return {corner.x(), corner.y(), size.width(), size.height()};
}

QJsonObject Describe(const SWindow& control, const QRect& inView) {
    QJsonObject description{{"name", ToQString(control.GetName())},
                            {"text", ToQString(control.GetWindowText())},
                            {"tip", ToQString(control.GetToolTipText())},
                            {"rect", OnScreen(control, inView)},
                            {"enabled", control.IsEnabled()},
                            {"checked", control.IsChecked()},
                            {"focused", control.hasFocus()}};
    if (const auto* progress = dynamic_cast<const SProgress*>(&control)) {
        description["value"] = QString::number(progress->GetValue());
    }
    return description;
}

/// `inView` is the part of `parent` that its ancestors leave visible.
void ListControls(const QWidget& parent, const QRect& inView, QJsonArray& controls) {
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own is among the top-level widgets, so Report describes
        // it separately.
        if (child->isHidden() || child->isWindow()) {
            continue;
        }
        // Moves the visible part into the child's coordinates and clips it. If 100 x 100 is
        // visible and a child of 50 x 20 lies at (80, 10), its part is (0, 0) with 20 x 20. A
        // child that is scrolled out entirely is still listed, with an empty rectangle.
        const QRect part = inView.translated(-child->pos()) & child->rect();
        const auto* control = dynamic_cast<const SWindow*>(child);
        // A control with neither name nor text is left out, but its children are still visited
        // below.
        if (control && !(control->GetName().empty() && control->GetWindowText().empty())) {
            controls.append(Describe(*control, part));
        }
        ListControls(*child, part, controls);
    }
}

void ListEntries(const QMenu& menu, QJsonArray& controls) {
    for (QAction* action : menu.actions()) {
        if (action->isVisible() && !action->isSeparator()) {
            controls.append(QJsonObject{{"text", action->text()},
                                        {"rect", OnScreen(menu, menu.actionGeometry(action))},
                                        {"enabled", action->isEnabled()},
                                        {"checked", action->isChecked()}});
        }
    }
}

QByteArray ToLine(WId id, QJsonObject description) {
    description["id"] = static_cast<qint64>(id);
    return "ui " + QJsonDocument(description).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray DescribeWindow(const QWidget& window) {
    QJsonArray controls;
    if (const auto* menu = qobject_cast<const QMenu*>(&window)) {
        ListEntries(*menu, controls);
    } else {
        // The whole window is the first visible part; each level of children narrows it.
        ListControls(window, window.rect(), controls);
    }
    const auto* root = dynamic_cast<const SWindow*>(&window);
    // A window without a host, such as a menu, counts as enabled.
    const SHostWnd* host = root ? root->GetHost() : nullptr;
    return ToLine(window.internalWinId(), {{"layout", window.objectName()},
                                           {"title", window.windowTitle()},
                                           {"visible", true},
                                           {"enabled", !host || host->IsWindowEnabled()},
                                           {"rect", OnScreen(window, window.rect())},
                                           {"controls", controls}});
}

} // namespace

UiTrace::UiTrace() {
    if (os::IsDebugOutputEnabled()) {
        delay_.setSingleShot(true);
        connect(&delay_, &QTimer::timeout, this, &UiTrace::Report);
        QCoreApplication::instance()->installEventFilter(this);
        connect(&beat_, &QTimer::timeout, this, [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            os::DebugOutput("beat " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + '\n');
        });
        beat_.start(kBeatInterval);
    }
}

/// Any event but the trace's own may have changed something; not all changes are painted.
bool UiTrace::eventFilter(QObject* watched, QEvent*) {
    // The running delay isn't restarted, so a steady stream of events can't put off the report for
    // ever. If the beat counted as a change, it would cause a full report every 50 ms even when
    // nothing happens.
    if (watched != &delay_ && watched != &beat_ && !delay_.isActive()) {
        delay_.start(kDelay);
    }
    return false;
}

void UiTrace::Report() {
    std::map<WId, QByteArray> lines;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized()) {
            // Keyed by the native id, which also goes into the line, so a window is matched with
            // its own earlier description.
            lines[window->internalWinId()] = DescribeWindow(*window);
        }
    }
    // A window that was closed, hidden or minimized since the last report gets one last line, with
    // only its id and "visible" false.
    for (const auto& [id, line] : reported_) {
        if (!lines.contains(id)) {
            os::DebugOutput(ToLine(id, {{"visible", false}}).toStdString());
        }
    }
    for (const auto& [id, line] : lines) {
        // For a new window the lookup adds an empty text, which differs from any description, so
        // its line is written. The map is replaced below anyway.
        if (line != reported_[id]) {
            os::DebugOutput(line.toStdString());
        }
    }
    reported_ = std::move(lines);
}

} // namespace mivo::SOUI
