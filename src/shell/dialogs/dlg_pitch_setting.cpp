#include "shell/dialogs/dlg_pitch_setting.h"

#include <cmath>

#include "features/settings/effect_settings.h"
#include "foundation/text/format.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {
namespace {

constexpr float kSliderReach = 100;
constexpr float kLowestPitch = 0.5F;
constexpr float kHighestPitch = 2;

} // namespace

SDlgPitchSetting::SDlgPitchSetting(CArgOutput& parameters)
    : SDlgBase(ResourceIndex::LAYOUT::dlg_pitch_setting), parameters_(parameters) {
    BindCommand(ControlName::btn_close, [this] { EndDialog(IDCLOSE); });
    BindCommand(ControlName::btn_no, [this] { EndDialog(IDCLOSE); });
    BindCommand(ControlName::btn_ok, [this] { OnOk(); });
    BindEvent<SOUI::EventSliderPos>(ControlName::bar_percentPitch, [this] { UpdateValueText(); });
}

int SDlgPitchSetting::PositionOfPitch(float pitch) {
    int tenThousandths = static_cast<int>(std::abs(std::clamp(pitch, kLowestPitch, kHighestPitch) - 1) * 10000);
    // In single precision, 0.15 comes out as 1499.
    if (tenThousandths % 10 == 9) {
        ++tenThousandths;
    }
    const int thousandths = tenThousandths / 10;
    return pitch < 1 ? -(thousandths * 2 / 10) : thousandths / 10;
}

float SDlgPitchSetting::PitchOfPosition(int position) {
    const float fromLeft = static_cast<float>(position) + kSliderReach;
    return position >= 0 ? fromLeft / kSliderReach : fromLeft / (2 * kSliderReach) + kLowestPitch;
}

Handled SDlgPitchSetting::ProcessMessage(const Message& message) {
    if (message.id == WM_CLOSE) {
        EndDialog(IDCLOSE);
        return 0;
    }
    if (message.id == WM_INITDIALOG) {
        OnInitDialog();
    }
    return SDlgBase::ProcessMessage(message);
}

void SDlgPitchSetting::OnInitDialog() {
    slider_ = FindChildByName2<SOUI::SSliderBar>(ControlName::bar_percentPitch);
    valueText_ = FindChildByName2(ControlName::percentPitch_text);
    slider_->SetValue(PositionOfPitch(EffectSettings::Of(parameters_).pitch));
    UpdateValueText();
}

void SDlgPitchSetting::OnOk() {
    SetMicPitch(parameters_, PitchOfPosition(slider_->GetValue()));
    EndDialog(IDCLOSE);
}

void SDlgPitchSetting::UpdateValueText() {
    valueText_->SetWindowText(FormatWString(L"%.2f", static_cast<float>(slider_->GetValue()) / kSliderReach));
}

} // namespace mivo
