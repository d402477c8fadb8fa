/*
 * Gives the window its start place when the dialog is initialised and turns WM_CLOSE into hiding,
 * so the same window can be shown again. The screens' geometries go through GetStartPosition,
 * which only computes a point, and PlaceOnMonitors then moves the window there.
 */
#include "shell/desktop/dlg_flow_base.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/desktop/task_bar.h"

namespace mivo {
namespace {

constexpr int kDistanceFromRight = 255;
constexpr int kDistanceFromTop = 60;

// QRect::right() would give one less than this sum.
int RightEdge(const QRect& monitor) {
    return monitor.x() + monitor.width();
}

} // namespace

QPoint SDlgFlowBase::GetStartPosition(const std::vector<QRect>& monitors) {
    // Only the last two monitors compete for the right bound.
    const QRect& rightmost = *std::ranges::max_element(monitors.size() > 2 ? monitors.end() - 2 : monitors.begin(),
                                                       monitors.end(), {}, RightEdge);
    const QPoint position(RightEdge(rightmost) - kDistanceFromRight, monitors.front().top() + kDistanceFromTop);
    // Monitors that aren't level can leave that point on none of them.
    const bool onScreen = std::ranges::any_of(monitors, [&](const QRect& area) { return area.contains(position); });
    // With a 1920 wide monitor at (0, 0) and a 1280 wide one at (1920, 200), the point is (3200 -
    // 255, 0 + 60) = (2945, 60), above the second monitor's top, so it becomes (2945, 260).
    return onScreen ? position : QPoint(position.x(), rightmost.top() + kDistanceFromTop);
}

Handled SDlgFlowBase::ProcessMessage(const Message& message) {
    if (message.id == WM_CLOSE) {
        ShowWindow(SOUI::ShowCommand::kHide);
        return 0;
    }
    if (message.id == WM_INITDIALOG) {
        PlaceOnMonitors();
    }
    return SDlgBaseWnd::ProcessMessage(message);
}

void SDlgFlowBase::PlaceOnMonitors() {
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.push_back(screen->geometry());
    }
    if (!monitors.empty()) {
        MoveWindow(GetStartPosition(monitors));
    }
    desktop::KeepOffTaskBar(*GetRoot());
    SetTopmost(true);
}

} // namespace mivo
