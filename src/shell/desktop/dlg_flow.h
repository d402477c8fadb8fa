#pragma once

#include "shell/desktop/dlg_flow_base.h"

namespace mivo {

class COutputRecorder;

/// From the ball to the main window. wParam: a FlowCommand.
inline constexpr MessageId UM_FLOW_COMMAND = 0x408;

enum FlowCommand : std::uintptr_t {
    FLOW_STOP = 0,
    FLOW_START_OR_PAUSE = 1,
    FLOW_EXIT = 2,
    FLOW_HIDE = 3,
};

/// The floating ball: record, pause, stop and the clock, without the main window.
class SDlgFlow : public SDlgFlowBase {
public:
    SDlgFlow();

    void SetMainWindow(SOUI::SHostWnd* mainWindow) { mainWindow_ = mainWindow; }
    void SetTimeText(std::wstring_view text);
    void UpdateStartButton(const COutputRecorder& recorder);

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void OnMenuCommand(int id);
    void OnLButtonDblClk();
    void OnStartAllowed(bool allowed);
    void OnRButtonUp();
    void Request(FlowCommand command) const;

    SOUI::SWindow* time_ = nullptr;
    SOUI::SWindow* start_ = nullptr;
    SOUI::SWindow* stop_ = nullptr;
    SOUI::SHostWnd* mainWindow_ = nullptr;
};

} // namespace mivo
