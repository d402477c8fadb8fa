/*
 * Shows one text below the pointer, driven by the input messages that reach RelayEvent. UpdateTip
 * stores the tool's rectangle and the text; a pointer move then sets the delay timer, whose end
 * shows the window and sets the span timer that hides it. Hide also forgets the text and the tool,
 * so nothing shows again before the next UpdateTip.
 */
#include "uikit/windows/tooltip_cmn.h"

#include <QGuiApplication>
#include <QScreen>

#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo::SOUI {
namespace {

constexpr TimerId kDelayTimer = 1;
constexpr TimerId kSpanTimer = 2;
constexpr std::chrono::milliseconds kShowDelay{300};
constexpr std::chrono::milliseconds kShowSpan{5000};
constexpr QPoint kBelowPointer(0, 24);

} // namespace

STooltipCmn::STooltipCmn() : SDlgBaseWnd(ResourceIndex::LAYOUTGLOBAL::dlg_tooltip) {
    DisableOwnTooltip();
    Create();
}

bool STooltipCmn::PreTranslateMessage(const InputMessage& message) {
    RelayEvent(message);
    return false;
}

void STooltipCmn::UpdateTip(TipId, const QRect& tool, const std::wstring& text) {
    tool_ = tool;
    text_ = text;
    if (IsWindowVisible()) {
        Show();
    }
}

void STooltipCmn::ClearTip() {
    Hide();
}

void STooltipCmn::RelayEvent(const InputMessage& message) {
    using enum InputMessage::Kind;
    if (message.kind == kDoubleClick || (text_.empty() && !IsWindowVisible())) {
        return;
    }
    // An empty tool rectangle sets no bounds, so with one a move never hides the tip.
    if (message.kind != kMove || (!tool_.isEmpty() && !tool_.contains(message.screenPos))) {
        Hide();
    } else if (!IsWindowVisible()) {
        SetTimer(GetHwnd(), kDelayTimer, kShowDelay);
        // Moved while still hidden, so that Show can work out the pointer's position from the
        // window's.
        MoveWindow(message.screenPos + kBelowPointer);
    }
}

Handled STooltipCmn::ProcessMessage(const Message& message) {
    if (message.id != WM_TIMER) {
        return SDlgBaseWnd::ProcessMessage(message);
    }
    if (message.wParam == kDelayTimer) {
        KillTimer(GetHwnd(), kDelayTimer);
        Show();
        SetTimer(GetHwnd(), kSpanTimer, kShowSpan);
    } else if (message.wParam == kSpanTimer) {
        Hide();
    }
    return 0;
}

void STooltipCmn::Show() {
    SWindow* label = FindChildByName(ControlName::txt_tip);
    if (text_.empty() || !label) {
        return;
    }
    label->SetWindowText(text_);
    UpdateLayout();
    QRect place = GetWindowRect();
    // Undoes the offset to find the screen under the pointer: a window at (100, 224) belongs to a
    // pointer at (100, 200). Near the bottom edge the window's own corner may already be off that
    // screen.
    const QScreen* screen = QGuiApplication::screenAt(place.topLeft() - kBelowPointer);
    const QRect monitor = (screen ? screen : GetRoot()->screen())->geometry();
    // Shifts without resizing: on a monitor whose right edge is 1919, a window spanning 1900 to
    // 1999 moves to 1820 to 1919.
    place.moveBottomRight({std::min(place.right(), monitor.right()), std::min(place.bottom(), monitor.bottom())});
    MoveWindow(place.topLeft());
    ShowWindow(ShowCommand::kShowNoActivate);
}

void STooltipCmn::Hide() {
    KillTimer(GetHwnd(), kDelayTimer);
    KillTimer(GetHwnd(), kSpanTimer);
    ShowWindow(ShowCommand::kHide);
    tool_ = {};
    text_.clear();
}

} // namespace mivo::SOUI
