#pragma once

#include "uikit/windows/ctrl_part.h"

namespace mivo {

/// The main window's caption bar, with the title and the main menu.
class SPartCaption : public SOUI::ISCtrlPartHandler {
public:
    using ISCtrlPartHandler::ISCtrlPartHandler;

    /// Once the updater runs, closing the main window ends the program without a question.
    bool IsUpdaterStarted() const { return updaterStarted_; }

    void OnInit() override;
    void OnCommand(int /*notifyCode*/, int /*id*/) override {}
    MessageResult OnHostMessage(const Message& /*message*/) override { return 0; }
    void OnCopyData(const Message& /*message*/) override {}

private:
    void ShowMainMenu(const SOUI::SWindow& button) const;

    bool updaterStarted_ = false;
};

} // namespace mivo
