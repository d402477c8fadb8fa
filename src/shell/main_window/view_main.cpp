/*
 * Shows the recorder's state in the main window and in the small flow window. InitView must run
 * first: it finds the controls and creates the parts and companion windows that the later calls
 * use. From then on UpdateRecordView does the full refresh, from the buttons and the description
 * through the time and source panels to the meters, while UpdateElapsedTime and UpdateDeviceState
 * refresh one aspect each. Both sources share the SourceView code, with `mic_` and `speaker_`
 * holding their controls. Modal dialogs register in `openDialogs_` while they run, so that
 * CloseOpenDialogs can reach them.
 */
#include "shell/main_window/view_main.h"

#include "features/core/bll_main.h"
#include "features/meters/ctrl_audio.h"
#include "features/settings/effect_settings.h"
#include "foundation/text/format.h"
#include "foundation/text/time_text.h"
#include "platform/kit/hot_key.h"
#include "platform/kit/slider_bar.h"
#include "platform/kit/tab_ctrl.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"
#include "shell/desktop/dlg_flow.h"
#include "shell/dialogs/dlg_filelist.h"
#include "shell/main_window/part_bottom.h"
#include "shell/main_window/part_caption.h"
#include "shell/main_window/part_output_arg.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

using namespace SOUI;

namespace {

constexpr int kIdlePage = 0;
constexpr int kRecordingPage = 1;

constexpr QRgb kMicWaveColor = 0xFF22F2B4;
constexpr int kMicWaveBrushes = 8;

// The arguments go in the order of the placeholders, so a translated pattern must keep that order
// and those types. The WAV pattern has no place for the quality, which is passed last all the
// same.
std::wstring DescribeOutput(const CArgOutput& parameters) {
    std::wstring pattern;
    switch (parameters.formatId) {
    case kFormatWav:
        pattern = Translate(L"录制声道：%s     输出格式：%s      采样率：%dHz ");
        break;
    case kFormatOgg:
    case kFormatFlac:
        pattern = Translate(L"录制声道：%s     输出格式：%s      采样率：%dHz     质量参数：%0.2f");
        break;
    default:
        pattern = Translate(L"录制声道：%s     输出格式：%s      采样率：%dHz     比特率：%0.2fkbps");
    }
    return FormatWString(pattern, parameters.channels == 1 ? Translate(L"单声道") : Translate(L"双声道"),
                         FindFormatById(parameters.formatId).displayName, parameters.sampleRate, parameters.quality);
}

/// Gives a transport button and the label inside it a text that names the hot key.
void LabelButton(SWindow& button, std::string_view label, const std::wstring& pattern, const CHotKeyInfo& hotKey) {
    // The pattern has one %s, which takes the hot key. The label must lie inside the button,
    // because the search result is used without a test.
    const std::wstring text = FormatWString(pattern, FormatHotkey({hotKey.key, hotKey.modifiers}));
    button.FindChildByName2(label)->SetWindowText(text);
    button.SetToolTipText(text);
}

} // namespace

void SViewMain::SourceView::EnableVolume(bool enable) const {
    mute->EnableWindow(enable);
    volume->EnableWindow(enable);
}

void SViewMain::SourceView::ShowVolume(float ratio, std::string_view normalSkin, std::string_view mutedSkin) const {
    // 53 / 100 * 100 is a shade under 53 in single precision, which would hold the slider back.
    constexpr float kRoundingSlack = 0.001F;
    // A ratio above 1 shows as a full slider: 1.5 is capped to 1, which gives 100.001, and the
    // cast cuts that to 100.
    volume->SetValue(static_cast<int>(std::min(ratio, 1.0F) * kFullVolume + kRoundingSlack));
    // The skin goes by the slider's whole-number position, not by the ratio: 0.004 becomes 0.401,
    // is cut to 0 and shows as muted.
    mute->SetAttribute("skin", volume->GetValue() > 0 ? normalSkin : mutedSkin);
}

void SViewMain::SourceView::ShowPanel(bool show) const {
    // Without size and weight a hidden panel claims no room in the layout.
    panel->SetAttribute("size", show ? "-2,138" : "0,0");
    panel->SetAttribute("weight", show ? "1" : "0");
}

void SViewMain::SourceView::RunMeter(CqDevKind kind, const std::wstring& nameOrKey, const std::wstring& id) const {
    CqAudioRecoder& pump = meter->GetPump();
    // Refreshes come often during a recording, so a meter that already runs on this device is left
    // undisturbed. The kind isn't compared, because UpdateMeters gives each view the same kind
    // every time.
    if (pump.IsRunning() && pump.GetDeviceName() == nameOrKey && pump.GetDeviceId() == id) {
        return;
    }
    // The device is set before the start or restart below, so that either one runs with the new
    // settings.
    pump.SetDeviceKind(kind);
    pump.SetDeviceName(nameOrKey);
    pump.SetDeviceId(id);
    if (pump.IsRunning()) {
        pump.Restart();
    } else {
        meter->Start();
    }
}

SViewMain::SViewMain()
    : SDlgBaseWnd(ResourceIndex::LAYOUT::dlg_main),
      outputPanel_(std::make_unique<SPartOutputArg>()),
      hotKeys_([this](int id) {
          // Posting puts the key in the window's message queue, so it isn't handled inside this
          // callback. The handle is read at each call, since the window needn't exist yet when the
          // callback is made.
          PostMessage(GetHwnd(), {WM_HOTKEY, static_cast<std::uintptr_t>(id)});
      }) {}

SViewMain::~SViewMain() {
    // The parts must be gone before their handlers are.
    DestroyWindow();
}

// FindControls comes first because the colour loop needs `mic_.meter`. The output panel keeps
// working on `parameters` in place, so the object must outlive this view.
void SViewMain::InitView(CArgOutput& parameters) {
    FindControls();
    SMyDlgTipChina::SetMainWindow(GetHwnd());
    outputPanel_->SetContext(*this, *GetRoot(), parameters, *this);
    InitParts();
    for (int brush = 0; brush < kMicWaveBrushes; ++brush) {
        mic_.meter->SetColor(brush, kMicWaveColor);
    }

    // WM_INITDIALOG is sent, not posted, so the window has handled it before it is told of the
    // main window. The file list below follows the same order.
    flow_ = std::make_unique<SDlgFlow>();
    flow_->Create(kDesktopWindow);
    SendMessage(flow_->GetHwnd(), {WM_INITDIALOG});
    flow_->SetMainWindow(this);

    filelist_ = std::make_unique<SDlgFilelist>();
    filelist_->Create(kDesktopWindow);
    SendMessage(filelist_->GetHwnd(), {WM_INITDIALOG});
    filelist_->SetMainWnd(GetHwnd());
}

void SViewMain::FindControls() {
    using namespace ControlName;
    // The order must be that of SourceView's fields: panel, error mask, mute button, slider,
    // meter. The first three have one type, so the compiler wouldn't notice a swap.
    mic_ = {FindChildByName2(wnd_mic), FindChildByName2(wnd_error_mic), FindChildByName2(btn_mic),
            FindChildByName2<SSliderBar>(bar_mic), FindChildByName2<SCtrlAudio>(wave_mic)};
    speaker_ = {FindChildByName2(wnd_speaker), FindChildByName2(wnd_error_spkear), FindChildByName2(btn_speak),
                FindChildByName2<SSliderBar>(bar_speak), FindChildByName2<SCtrlAudio>(wave_speaker)};
    time_ = FindChildByName2(txt_time);
}

void SViewMain::InitParts() {
    auto* captionPart = FindChildByName2<SCtrlPart>(ControlName::part_caption);
    auto* bottomPart = FindChildByName2<SCtrlPart>(ControlName::part_bottom);
    AddNotifyWnd(captionPart);
    AddNotifyWnd(bottomPart);
    // The handlers stay owned by `caption_` and `bottom_`; the parts get only raw pointers to
    // them. Each part gets its layout before its handler.
    caption_ = std::make_unique<SPartCaption>(this, captionPart);
    bottom_ = std::make_unique<SPartBottom>(this, bottomPart);
    captionPart->SetAttribute("src", ResourceIndex::LAYOUTGLOBAL::part_main_caption);
    bottomPart->SetAttribute("src", ResourceIndex::LAYOUTGLOBAL::part_main_bottom);
    captionPart->SetHandler(caption_.get()); // Starts the service, which the bottom part asks.
    bottomPart->SetHandler(bottom_.get());
}

// Gives None until InitView has created the flow window.
WindowHandle SViewMain::GetFlowWindowHandle() const {
    return flow_ ? flow_->GetHwnd() : WindowHandle::None;
}

void SViewMain::UpdateRecordView(const COutputRecorder& recorder, const CFileMoreSetting& preferences) {
    UpdateTransport(recorder, preferences.hotKeys);
    FindChildByName2(ControlName::wnd_devDescribe)->SetWindowText(DescribeOutput(recorder.GetArgOutput()));
    UpdateElapsedTime(recorder);
    LayoutSourceViews(recorder);
    UpdateMeters(recorder);
    outputPanel_->UpdateEnableState(recorder);
    // CloseChildWindows destroys the window but keeps the object, so the test is for a live
    // window, not for a null pointer.
    if (flow_->IsWindow()) {
        flow_->UpdateStartButton(recorder);
    }
}

void SViewMain::UpdateTransport(const COutputRecorder& recorder, const HotKeyMap& hotKeys) {
    const bool recording = recorder.IsState(RECORDER_RECORDING);
    const bool paused = recorder.IsState(RECORDER_PAUSED);

    SWindow& start = *FindChildByName2(ControlName::btn_start);
    // `paused` counts only while `recording` is true, so a paused recording must still report
    // RECORDER_RECORDING. Idle offers to start, paused to continue, and running to pause.
    const std::wstring offer = !recording ? Translate(L"开始\n%s")
                               : paused   ? Translate(L"继续\n%s")
                                          : Translate(L"暂停\n%s");
    // When idle, this button and the stop button name the same start/stop key; during a recording
    // this one names the pause key. The map must hold both entries, as at() doesn't add a missing
    // one.
    LabelButton(start, ControlName::txt_state, offer, hotKeys.at(recording ? HOTKEY_PAUSE : HOTKEY_START_STOP));
    start.SetAttribute("skin", recording && !paused ? "md_btn_recordPause" : "md_btn_recordStart");
    start.EnableWindow(true);

    SWindow& stop = *FindChildByName2(ControlName::btn_stop);
    LabelButton(stop, ControlName::txt_end, Translate(L"停止\n%s"), hotKeys.at(HOTKEY_START_STOP));
    stop.EnableWindow(recording);

    const CArgOutput& parameters = recorder.GetArgOutput();
    // Only a recording from a single source locks anything: recording just the microphone disables
    // the speaker's volume, and the other way round. When idle, or when recording both, the two
    // stay usable.
    speaker_.EnableVolume(!(recording && parameters.mode == OUTPUT_DEVICE_MIC && parameters.RecordsMic()));
    mic_.EnableVolume(!(recording && parameters.mode == OUTPUT_DEVICE_SPEAKER && parameters.RecordsSpeaker()));
}

void SViewMain::UpdateElapsedTime(const COutputRecorder& recorder) {
    const std::int64_t milliseconds = recorder.GetFileRecordTime();
    // A negative time leaves the last text standing.
    if (milliseconds < 0) {
        return;
    }
    // Whole seconds are enough: 61,999 ms is shown as 61 s. Calls within the same second yield the
    // same text and end at the comparison below, without touching either window.
    const std::wstring text = FormatSecondsHms(static_cast<int>(milliseconds / 1000));
    if (text == time_->GetWindowText()) {
        return;
    }
    time_->SetWindowText(text);
    if (flow_->IsWindow()) {
        flow_->SetTimeText(text);
    }
}

void SViewMain::UpdateDeviceState(const COutputRecorder& recorder) {
    outputPanel_->UpdateEnableState(recorder);
}

void SViewMain::LayoutSourceViews(const COutputRecorder& recorder) {
    const bool recording = recorder.IsState(RECORDER_RECORDING);
    FindChildByName2<STabCtrl>(ControlName::tab_devInfo)->SetCurSel(recording ? kRecordingPage : kIdlePage);
    // When idle the panels keep their last layout, since the other page is in front.
    if (!recording) {
        return;
    }
    const CArgOutput& parameters = recorder.GetArgOutput();
    speaker_.ShowPanel(parameters.mode != OUTPUT_DEVICE_MIC);
    mic_.ShowPanel(parameters.mode != OUTPUT_DEVICE_SPEAKER);
    // The line between the panels is needed only when both are shown.
    FindChildByName2(ControlName::wnd_devLine)
        ->SetAttribute("size", parameters.mode == OUTPUT_DEVICE_BOTH ? "-2,2" : "0,0");
    speaker_.errorMask->SetVisible(
        !IsDeviceAvailable(parameters.speakerDeviceId, parameters.speakerDevice, DEV_KIND_LOOPBACK));
    mic_.errorMask->SetVisible(!IsDeviceAvailable(parameters.micDeviceId, parameters.micDevice, DEV_KIND_INPUT));
}

void SViewMain::UpdateMeters(const COutputRecorder& recorder) {
    // The meters run only during a recording, so every other state stops both.
    if (!recorder.IsState(RECORDER_RECORDING)) {
        speaker_.meter->Stop();
        mic_.meter->Stop();
        return;
    }
    const CArgOutput& parameters = recorder.GetArgOutput();
    if (parameters.mode != OUTPUT_DEVICE_MIC) {
        speaker_.RunMeter(DEV_KIND_LOOPBACK, parameters.speakerDevice, parameters.speakerDeviceId);
    }
    if (parameters.mode != OUTPUT_DEVICE_SPEAKER) {
        mic_.RunMeter(DEV_KIND_INPUT, parameters.micDevice, parameters.micDeviceId);
    }
    // Comes after RunMeter, so that a meter started just above also takes on the paused state.
    speaker_.meter->Pause(recorder.IsState(RECORDER_PAUSED));
    mic_.meter->Pause(recorder.IsState(RECORDER_PAUSED));
}

bool SViewMain::IsDeviceAvailable(const std::wstring& id, const std::wstring& nameOrKey, CqDevKind kind) {
    return std::ranges::any_of(CBllMain::GetInstance().GetDevices(), [&](const auto& device) {
        const CqDevInfo info = device->GetDevInfo();
        // The key is chosen by the listed device's own kind, not by the `kind` argument.
        const wchar_t* key = info.kind == DEV_KIND_INPUT      ? kDefaultCaptureKey
                             : info.kind == DEV_KIND_LOOPBACK ? kDefaultLoopbackKey
                                                              : kDefaultOutputKey;
        // Input and loopback devices both deliver sound through their input channels; only an
        // output device is judged by its output channels.
        const int channels = info.kind == DEV_KIND_OUTPUT ? info.outputChannels : info.inputChannels;
        // A default key needs just one listed device of its kind with channels, and the ID is
        // ignored: kDefaultCaptureKey matches an input with 2 channels. Any other device must
        // agree in ID, name and kind, so a renamed one counts as missing. An empty list gives
        // false.
        return (nameOrKey == key && channels > 0) || (info.id == id && info.name == nameOrKey && info.kind == kind);
    });
}

void SViewMain::UpdateVolumeView(const CArgOutput& parameters) {
    outputPanel_->RefreshLists();
    const EffectSettings effects = EffectSettings::Of(parameters);
    mic_.ShowVolume(effects.micVolume, "md_btn_volume_micNormal", "md_btn_volume_micMuted");
    speaker_.ShowVolume(effects.speakerVolume, "md_btn_volume_speakerNormal", "md_btn_volume_speakerMuted");
}

float SViewMain::GetSliderVolume(AudioSource source) const {
    // Reverses ShowVolume: position 53 gives 0.53. Each source other than the microphone reads the
    // speaker's slider.
    return static_cast<float>((source == AUDIO_SOURCE_MIC ? mic_ : speaker_).volume->GetValue()) / kFullVolume;
}

void SViewMain::RegisterHotKeys(const HotKeyMap& hotKeys, bool registerThem) {
    for (const auto& [id, hotKey] : hotKeys) {
        if (registerThem) {
            hotKeys_.Register(id, hotKey.modifiers, hotKey.key);
        } else {
            // Unregistering goes by the ID alone, so the combination may have changed since, but
            // the map must still list the ID.
            hotKeys_.Unregister(id);
        }
    }
}

void SViewMain::ShowFlowWindow(bool show) {
    // A call before InitView does nothing.
    if (flow_) {
        // The ball comes up while the user works elsewhere, so it must not take the keyboard.
        flow_->ShowWindow(show ? ShowCommand::kShowNoActivate : ShowCommand::kHide);
    }
}

void SViewMain::ShowFilelist(bool show) {
    filelist_->ShowList(show);
}

void SViewMain::ReportUsableDevices(int count) const {
    PostMessage(GetFlowWindowHandle(), {UM_DEVICES_CHANGED, static_cast<std::uintptr_t>(count)});
}

void SViewMain::ShowTimerTaskFailure(const std::wstring& text) {
    SMyDlgTipChina(Translate(L"提示"), Translate(L"确认"), {}).AddLine(text).DoModalAuto();
}

bool SViewMain::IsUpdaterStarted() const {
    return caption_->IsUpdaterStarted();
}

int SViewMain::RunDialog(DialogSlot slot, SDlgBase& dialog, WindowHandle owner) {
    // The slot only borrows the dialog, which belongs to the caller. A slot holds one dialog, so a
    // second one in the same slot would replace the first.
    SDlgBase*& open = openDialogs_[static_cast<std::size_t>(slot)];
    open = &dialog;
    const int code = dialog.DoModal(owner);
    // Cleared before returning, because the caller may destroy the dialog right afterwards.
    open = nullptr;
    return code;
}

void SViewMain::CloseOpenDialogs() {
    for (SDlgBase*& dialog : openDialogs_) {
        if (dialog) {
            // The slot is emptied before the message goes out, so OpenDialog already reports none
            // while the dialog handles WM_CLOSE.
            SendMessage(std::exchange(dialog, nullptr)->GetHwnd(), {WM_CLOSE});
        }
    }
}

void SViewMain::CloseChildWindows() {
    speaker_.meter->Stop();
    mic_.meter->Stop();
    SendMessage(filelist_->GetHwnd(), {WM_CLOSE});
    // Destroys only the window. The object stays, which is why the refresh methods ask IsWindow.
    flow_->DestroyWindow();
}

} // namespace mivo
