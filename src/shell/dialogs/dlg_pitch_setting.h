#pragma once

#include "platform/kit/slider_bar.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

struct CArgOutput;

/// Sets the pitch of the microphone's voice changer, and leaves the effect switched on or off. Always ends with
/// IDCLOSE; "确定" has changed the parameters by then.
class SDlgPitchSetting : public SOUI::SDlgBase {
public:
    explicit SDlgPitchSetting(CArgOutput& parameters);

    /// The slider's positions -100, 0 and 100 are the factors 0.5, 1 and 2.
    static int PositionOfPitch(float pitch);
    static float PitchOfPosition(int position);

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void OnInitDialog();
    void OnOk();
    void UpdateValueText();

    CArgOutput& parameters_;
    SOUI::SSliderBar* slider_ = nullptr;
    SOUI::SWindow* valueText_ = nullptr;
};

} // namespace mivo
