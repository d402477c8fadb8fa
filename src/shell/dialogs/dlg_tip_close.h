#pragma once

#include "uikit/windows/dlg_base.h"

namespace mivo {

/// Asks whether closing the main window minimises the program or ends it. Ends with IDOK when the user has answered.
class SDlgTipClose : public SOUI::SDlgBase {
public:
    SDlgTipClose();

    /// The choice that the dialog opens with.
    void SetExitChosen(bool exit) { exitChosen_ = exit; }
    bool IsExitChosen() const { return exitChosen_; }
    bool IsRemember() const { return remember_; }

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void OnInitDialog();

    bool remember_ = false;
    bool exitChosen_ = false;
};

} // namespace mivo
