#pragma once

#include "media/catalogue/format_catalogue.h"
#include "platform/kit/combo_box.h"
#include "uikit/windows/ctrl_part.h"

namespace mivo {

struct CArgOutput;
class COutputRecorder;
class SViewMain;

/// Drives the controls that say how to record: source, channels, voice changer, format, rate and quality. It edits one
/// set of parameters in place: the main window's, or those of a scheduled task, which leave the main window alone.
/// The controls have the names of "LAYOUT:part_output_arg"; only the main window has "wnd_pitch" and "btn_errorPitch".
class SPartOutputArg : public SOUI::ISCtrlPartHandler {
public:
    SPartOutputArg() : ISCtrlPartHandler(nullptr, nullptr) {}

    /// Called once. Finds the controls below `root` and shows the parameters in them. The pitch dialog opens over
    /// `host`.
    void SetContext(SOUI::SHostWnd& host, SOUI::SWindow& root, CArgOutput& parameters, SViewMain& mainView);

    void FillFormatList();
    /// Offers the rates and qualities of the format, and shows every value. A new format starts from its defaults.
    void RefreshLists();
    void UpdateEnableState(const COutputRecorder& recorder);

    void OnInit() override;
    void OnCommand(int /*notifyCode*/, int /*id*/) override {}
    MessageResult OnHostMessage(const Message& /*message*/) override { return 0; }
    void OnCopyData(const Message& /*message*/) override {}

private:
    void SubscribeToChoices();
    void RefreshRates(bool formatChanged);
    void RefreshQualities(bool formatChanged);
    void UpdatePitchControls();

    void OnSourceChanged(int mode);
    void OnPitchCheck();
    void OnPitchButton();
    static void OnPitchError();

    SOUI::SHostWnd* window_ = nullptr;
    SOUI::SWindow* root_ = nullptr;
    SViewMain* mainView_ = nullptr;
    CArgOutput* parameters_ = nullptr;
    SOUI::SComboBox* formats_ = nullptr;
    SOUI::SComboBox* rates_ = nullptr;
    SOUI::SComboBox* qualities_ = nullptr;
    SOUI::SWindow* pitchCheck_ = nullptr;
    SOUI::SWindow* pitchButton_ = nullptr;
    SOUI::SWindow* pitchError_ = nullptr;
    FormatId previousFormat_ = kFormatMp3; ///< The format that the rate and the quality were chosen for.
};

} // namespace mivo
