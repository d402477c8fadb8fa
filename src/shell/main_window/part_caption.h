#pragma once

#include "uikit/windows/ctrl_part.h"

namespace mivo {

enum MainMenuCommand : int { MENU_TUTORIAL = 1, MENU_FEEDBACK = 3, MENU_CHECK_UPDATE = 4, MENU_ABOUT = 6 };

/// The main window's caption bar, with the title and the main menu. It also carries the second half of the start: it
/// starts the service, ends the start-up animation and checks for an update.
class SPartCaption : public SOUI::ISCtrlPartHandler {
public:
    using ISCtrlPartHandler::ISCtrlPartHandler;

    /// Once the updater runs, closing the main window ends the program without a question.
    bool IsUpdaterStarted() const { return updaterStarted_; }

    void OnInit() override;
    void OnCommand(int notifyCode, int id) override;
    MessageResult OnHostMessage(const Message& message) override;
    void OnCopyData(const Message& /*message*/) override {}

private:
    void ShowMainMenu(const SOUI::SWindow& button) const;
    void StartService();
    void ContinueStartup();
    void RunSilentCheckWhenAnswered();
    void CheckForUpdate(bool interactive);

    bool silentCheckDue_ = false;
    bool checking_ = false;
    bool updaterStarted_ = false;
};

} // namespace mivo
