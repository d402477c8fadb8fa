#include "shell/main_window/part_output_arg.h"

#include <cmath>
#include <span>

#include "features/core/bll_main.h"
#include "foundation/text/format.h"
#include "media/catalogue/codec_capabilities.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "shell/dialogs/dlg_pitch_setting.h"
#include "shell/main_window/usable_devices.h"
#include "shell/main_window/view_main.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

using namespace SOUI;

namespace {

constexpr int kDefaultRate = 44100;
constexpr double kDefaultMp3Quality = 256;
/// A list item holds a whole number, so it holds a quality in thousandths.
constexpr double kQualityScale = 1000;

struct Radio {
    std::string_view name;
    int value;
};

constexpr Radio kSourceRadios[] = {
    {ControlName::rb_mic, OUTPUT_DEVICE_MIC},
    {ControlName::rb_speaker, OUTPUT_DEVICE_SPEAKER},
    {ControlName::rb_mix, OUTPUT_DEVICE_BOTH},
};
constexpr Radio kChannelRadios[] = {{ControlName::rb_channel1, 1}, {ControlName::rb_channel2, 2}};

void CheckRadio(const SWindow& root, std::span<const Radio> radios, int value) {
    for (const Radio& radio : radios) {
        if (radio.value == value) {
            root.FindChildByName2(radio.name)->SetCheck(true);
        }
    }
}

/// Selects the first item that has the data, or else none.
void SelectData(SComboBox& list, std::int64_t data) {
    int index = 0;
    while (index < list.GetCount() && list.GetItemData(index) != data) {
        ++index;
    }
    list.SetCurSel(index < list.GetCount() ? index : -1);
}

std::int64_t DataOfQuality(double quality) {
    return std::llround(quality * kQualityScale);
}

std::vector<CQualityItem> QualitiesOf(FormatId format) {
    const std::vector<CAudioPreset> presets = FindFormatById(format).audioPresets;
    return presets.empty() ? std::vector<CQualityItem>() : presets.front().qualities;
}

/// The quality that a format starts from. `offered` is not empty.
double DefaultQualityOf(FormatId format, const std::vector<CQualityItem>& offered) {
    return format == kFormatMp3 ? kDefaultMp3Quality : offered.back().value;
}

} // namespace

void SPartOutputArg::SetContext(SHostWnd& host, SWindow& root, CArgOutput& parameters, SViewMain& mainView) {
    window_ = &host;
    root_ = &root;
    parameters_ = &parameters;
    mainView_ = &mainView;
    OnInit();
}

void SPartOutputArg::OnInit() {
    formats_ = root_->FindChildByName2<SComboBox>(ControlName::type_cb);
    rates_ = root_->FindChildByName2<SComboBox>(ControlName::hz_cb);
    qualities_ = root_->FindChildByName2<SComboBox>(ControlName::quality_cb);
    pitchCheck_ = root_->FindChildByName2(ControlName::check_mic_pitch);
    pitchButton_ = root_->FindChildByName2(ControlName::mb_btn_pitch);
    pitchError_ = root_->FindChildByName(ControlName::btn_errorPitch);

    SubscribeToChoices();
    pitchCheck_->Subscribe<EventCmd>([this] { OnPitchCheck(); });
    pitchButton_->Subscribe<EventCmd>([this] { OnPitchButton(); });
    if (pitchError_) {
        pitchError_->Subscribe<EventCmd>([] { OnPitchError(); });
    }

    previousFormat_ = parameters_->formatId;
    UpdatePitchControls();
    FillFormatList();
}

void SPartOutputArg::SubscribeToChoices() {
    for (const Radio& radio : kSourceRadios) {
        root_->FindChildByName2(radio.name)->Subscribe<EventCmd>([this, radio] { OnSourceChanged(radio.value); });
    }
    for (const Radio& radio : kChannelRadios) {
        root_->FindChildByName2(radio.name)->Subscribe<EventCmd>([this, radio] {
            parameters_->channels = radio.value;
            RefreshLists();
        });
    }
    const auto onChoice = [this](SComboBox* list, auto store) {
        list->Subscribe<EventCBSelChange>([this, list, store](EventCBSelChange& change) {
            if (change.curSel >= 0) {
                store(list->GetItemData(change.curSel));
                RefreshLists();
            }
        });
    };
    onChoice(formats_, [this](std::int64_t id) { parameters_->formatId = static_cast<FormatId>(id); });
    onChoice(rates_, [this](std::int64_t rate) { parameters_->sampleRate = static_cast<int>(rate); });
    onChoice(qualities_,
             [this](std::int64_t data) { parameters_->quality = static_cast<double>(data) / kQualityScale; });
}

void SPartOutputArg::FillFormatList() {
    const MutedEvents muted(*formats_);
    formats_->ResetContent();
    for (const CFormatInfo& format : GetOutputFormatList(FormatCategory::Audio, false)) {
        formats_->InsertItem(-1, format.displayName, -1, format.id);
    }
    // A stored quality that the format doesn't offer, which no encoder may take, gives way to the one on show.
    const std::vector<CQualityItem> offered = QualitiesOf(parameters_->formatId);
    const bool qualityOffered = std::ranges::any_of(
        offered, [this](const auto& item) { return DataOfQuality(item.value) == DataOfQuality(parameters_->quality); });
    if (!qualityOffered && !offered.empty()) {
        parameters_->quality = DefaultQualityOf(parameters_->formatId, offered);
    }
    RefreshLists();
}

void SPartOutputArg::RefreshLists() {
    const bool formatChanged = std::exchange(previousFormat_, parameters_->formatId) != parameters_->formatId;
    const MutedEvents muted(*formats_);
    SelectData(*formats_, parameters_->formatId);
    RefreshRates(formatChanged);
    RefreshQualities(formatChanged);
    CheckRadio(*root_, kSourceRadios, parameters_->mode);
    CheckRadio(*root_, kChannelRadios, parameters_->channels);
}

void SPartOutputArg::RefreshRates(bool formatChanged) {
    const std::vector<int> offered = GetEncoderSampleRates(GetEncoderNameByFormatId(parameters_->formatId));
    const auto isOffered = [&](int rate) { return std::ranges::find(offered, rate) != offered.end(); };
    if (!offered.empty() && (formatChanged || !isOffered(parameters_->sampleRate))) {
        parameters_->sampleRate = isOffered(kDefaultRate) ? kDefaultRate : offered.front();
    }

    const MutedEvents muted(*rates_);
    rates_->ResetContent();
    for (const int rate : offered) {
        rates_->InsertItem(-1, FormatWString(L"%dHz", rate), -1, rate);
    }
    SelectData(*rates_, parameters_->sampleRate);
}

void SPartOutputArg::RefreshQualities(bool formatChanged) {
    const std::vector<CQualityItem> offered = QualitiesOf(parameters_->formatId);
    if (formatChanged && !offered.empty()) {
        parameters_->quality = DefaultQualityOf(parameters_->formatId, offered);
    }

    const MutedEvents muted(*qualities_);
    qualities_->ResetContent();
    for (const CQualityItem& item : offered) {
        qualities_->InsertItem(-1, item.label, -1, DataOfQuality(item.value));
    }
    SelectData(*qualities_, DataOfQuality(parameters_->quality));
}

void SPartOutputArg::UpdatePitchControls() {
    const bool usesMic = parameters_->mode != OUTPUT_DEVICE_SPEAKER;
    const bool pitchOn = parameters_->IsEffectEnabled(false, RAE::AE_EFFECT_PITCH);
    pitchCheck_->SetCheck(pitchOn);
    pitchCheck_->EnableWindow(usesMic);
    pitchButton_->EnableWindow(usesMic && pitchOn);
}

void SPartOutputArg::UpdateEnableState(const COutputRecorder& recorder) {
    if (!pitchError_) {
        return;
    }
    const bool recording = recorder.IsState(RECORDER_RECORDING);
    root_->FindChildByName2(ControlName::wnd_pitch)->EnableWindow(!recording);
    pitchError_->SetVisible(recording && recorder.GetArgOutput().RecordsMic() &&
                            !recorder.IsSourceChannelsSupported(AUDIO_SOURCE_MIC));
    if (!recording) {
        CBllMain& core = CBllMain::GetInstance();
        const int usable = CountDevicesForMode(core.GetArgOutput().mode, core.GetDevices());
        root_->FindChildByName2(ControlName::btn_start)->EnableWindow(usable > 0);
    }
}

void SPartOutputArg::OnSourceChanged(int mode) {
    parameters_->mode = mode;
    UpdatePitchControls();
    RefreshLists();

    CBllMain& core = CBllMain::GetInstance();
    if (parameters_ == &core.GetArgOutput()) {
        mainView_->ReportUsableDevices(CountDevicesForMode(mode, core.GetDevices()));
        mainView_->UpdateRecordView(core.GetRecorder(), core.GetMoreSetting());
    }
}

void SPartOutputArg::OnPitchCheck() {
    parameters_->SetEffectEnabled(false, RAE::AE_EFFECT_PITCH, pitchCheck_->IsChecked());
    UpdatePitchControls();
}

void SPartOutputArg::OnPitchButton() {
    SDlgPitchSetting dialog(*parameters_);
    mainView_->RunDialog(SViewMain::DialogSlot::Pitch, dialog, window_->GetHwnd());
}

void SPartOutputArg::OnPitchError() {
    SMyDlgTipChina(Translate(L"提示"), Translate(L"联系客服"), {})
        .AddLine(Translate(L"您好，当前麦克风通道数大于2，无法使用变声功能，详情请咨询在线客服，谢谢。"))
        .DoModalAuto();
}

} // namespace mivo
