#include "shell/main_window/dlg_main.h"

#include "features/core/bll_main.h"
#include "features/schedule/timer_task_action.h"
#include "features/settings/effect_settings.h"
#include "foundation/tasks/main_thread_dispatcher.h"
#include "foundation/text/format.h"
#include "foundation/ui/window_helpers.h"
#include "online/service/usage_reporter.h"
#include "platform/kit/application.h"
#include "platform/kit/slider_bar.h"
#include "recording/devices/audio_dev_srv.h"
#include "resources/control_names.h"
#include "shell/desktop/device_watch.h"
#include "shell/desktop/dlg_flow.h"
#include "shell/desktop/tray_menu.h"
#include "shell/dialogs/dlg_option_more.h"
#include "shell/dialogs/dlg_option_timer_task.h"
#include "shell/dialogs/dlg_tip_close.h"
#include "shell/main_window/usable_devices.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

using namespace SOUI;

namespace {

constexpr TimerId kClockTimer = 10;
constexpr std::chrono::milliseconds kClockInterval{200};

/// Posted to itself behind the last notification of the recorder that an exit has stopped.
constexpr MessageId UM_RECORDER_DRAINED = 0x2F17;

/// Reserved numbers, which do nothing and go no further.
constexpr MessageId kReservedMessage1 = 0x47B;
constexpr MessageId kReservedMessage2 = 0x2F14;
constexpr int kReservedCommand = 100;
constexpr MessageResult kNotImplemented = static_cast<std::int32_t>(0x80004001);

/// A code of the recorder's notifications that counts as success, like 0.
constexpr int kEndedWithoutError = -1;

void ValidateDevice(std::wstring& id, std::wstring& name, CqDevKind kind, const wchar_t* defaultKey,
                    const CqAudioDevList& devices) {
    const bool none = CBllMain::CountUsableDevices(kind, devices) == 0;
    const bool listed = std::ranges::any_of(devices, [&](const auto& device) {
        const CqDevInfo info = device->GetDevInfo();
        return info.id == id && info.name == name;
    });
    if (none || name.empty() || !listed) {
        id.clear();
        name = none ? L"" : defaultKey;
    }
}

} // namespace

SDlgMain::SDlgMain() : core_(CBllMain::GetInstance()) {
    using namespace ControlName;
    BindCommand(btn_close, [this] { OnClose(); });
    BindCommand(btn_min, [this] { SendMessage(GetHwnd(), {WM_SYSCOMMAND, SC_MINIMIZE}); });
    BindCommand(btn_max, [this] { SendMessage(GetHwnd(), {WM_SYSCOMMAND, SC_MAXIMIZE}); });
    BindCommand(btn_restore, [this] { SendMessage(GetHwnd(), {WM_SYSCOMMAND, SC_RESTORE}); });
    BindCommand(btn_start, [this] { OnBtnStart(); });
    BindCommand(btn_stop, [this] { OnBtnStop(); });
    BindCommand(btn_filelist, [this] { ShowFilelist(true); });
    BindCommand(btn_renwu, [this] { OnBtnTimerTask(); });
    BindCommand(btn_set, [this] { OnBtnSettings(); });
    BindVolumeControls(AUDIO_SOURCE_MIC, btn_mic, bar_mic);
    BindVolumeControls(AUDIO_SOURCE_SPEAKER, btn_speak, bar_speak);
}

void SDlgMain::BindVolumeControls(AudioSource source, std::string_view mute, std::string_view slider) {
    BindCommand(mute, [this, source] { OnBtnMute(source); });
    BindEvent<EventSliderPos>(slider, [this, source] { OnVolumeSlider(source); });
    BindEvent<EventLButtonUp>(slider, [this, source] { OnVolumeSliderUp(source); });
}

Handled SDlgMain::ProcessMessage(const Message& message) {
    if (phase_ == Phase::Ended && message.id != WM_DESTROY) {
        return 0;
    }
    const Handled handled = Dispatch(message);
    return handled ? handled : SViewMain::ProcessMessage(message);
}

Handled SDlgMain::Dispatch(const Message& message) {
    switch (message.id) {
    case WM_INITDIALOG:
        OnInitDialog();
        return {};
    case WM_SIZE:
        OnSize(message.wParam);
        return {};
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_TIMER:
        if (message.wParam != kClockTimer) {
            return {};
        }
        UpdateElapsedTime(core_.GetRecorder());
        UpdateDeviceState(core_.GetRecorder());
        return 0;
    case WM_HOTKEY:
        OnHotKey(static_cast<int>(message.wParam));
        return 0;
    case WM_COMMAND:
        return CommandNotifyCode(message) == 0 && OnCommand(CommandId(message)) ? Handled(0) : Handled();
    case UM_OUTPUT_CALL:
        OnOutputCall(std::any_cast<const IOutputCall::COutputCallInfo&>(message.payload));
        return 0;
    case UM_FLOW_COMMAND:
        OnFlowCommand(message.wParam);
        return kNotImplemented;
    case UM_DEVICES_CHANGED:
        OnDevicesChanged(message.PayloadAs<CqAudioDevList>());
        return 0;
    case UM_TIMER_TASK:
        return OnTimerTaskCall(message);
    case kReservedMessage1:
    case kReservedMessage2:
        return kNotImplemented;
    case UM_RECORDER_DRAINED:
        phase_ = Phase::Stopped;
        FinishExitIfReady();
        return 0;
    case WM_ENDSESSION:
        OnEndSession();
        return 0;
    }
    return {};
}

void SDlgMain::OnInitDialog() {
    CMainThreadDispatcher::Instance().SetWindow(GetHwnd());
    RegisterDeviceCallback();
    core_.GetDevices() = CqAudioDevSrv::Instance().GetDevices();
    CArgOutput& parameters = core_.GetArgOutput();
    core_.GetRecorder().SetArgOutput(parameters);
    CqAudioDevSrv::Instance().AddNotifyWindow(GetHwnd());
    core_.SetMainWnd(this);
    core_.GetTimerTasks().Load();

    InitView(parameters);
    UpdateVolumeView(parameters);
    UpdateView();
    ReportUsableDevices(ValidateDevices(parameters, core_.GetDevices()));
    initialised_ = true;
}

void SDlgMain::UpdateRecordView(const COutputRecorder& recorder, const CFileMoreSetting& preferences) {
    SViewMain::UpdateRecordView(recorder, preferences);
    // The clock ticks only while recording: at any other time it has nothing to show, and would wake the program.
    if (recorder.IsState(RECORDER_RECORDING)) {
        mivo::SetTimer(GetHwnd(), kClockTimer, kClockInterval);
    } else {
        mivo::KillTimer(GetHwnd(), kClockTimer);
    }
}

void SDlgMain::OnSize(std::uintptr_t sizeType) {
    if (initialised_ && (sizeType == SIZE_MAXIMIZED || sizeType == SIZE_RESTORED)) {
        FindChildByName2(ControlName::btn_max)->SetVisible(sizeType == SIZE_RESTORED);
        FindChildByName2(ControlName::btn_restore)->SetVisible(sizeType == SIZE_MAXIMIZED);
    }
}

void SDlgMain::OnHotKey(int id) {
    switch (id) {
    case HOTKEY_OPEN_MAIN:
        ShowAndSwitchToWindow(GetHwnd());
        break;
    case HOTKEY_START_STOP:
        core_.StartRecord(!IsRecording());
        break;
    case HOTKEY_PAUSE:
        core_.PauseRecord(!core_.GetRecorder().IsState(RECORDER_PAUSED));
        break;
    case HOTKEY_SHOW_FLOW:
        ShowFlowWindow(!IsOnView(GetFlowWindowHandle()));
        break;
    }
}

bool SDlgMain::OnCommand(int id) {
    switch (id) {
    case TRAY_OPEN_MAIN:
        ShowAndSwitchToWindow(GetHwnd());
        return true;
    case TRAY_EXIT:
        ConfirmExit();
        return true;
    case TRAY_SHOW_FLOW:
    case TRAY_HIDE_FLOW:
        ShowFlowWindow(id == TRAY_SHOW_FLOW);
        return true;
    }
    return id == kReservedCommand;
}

void SDlgMain::OnFlowCommand(std::uintptr_t command) {
    switch (command) {
    case FLOW_STOP:
        OnBtnStop();
        break;
    case FLOW_START_OR_PAUSE:
        OnBtnStart();
        break;
    case FLOW_EXIT:
        ConfirmExit();
        break;
    case FLOW_HIDE:
        ShowFlowWindow(false);
        break;
    }
}

void SDlgMain::RegisterDeviceCallback() const {
    WatchDevices(GetHwnd());
}

void SDlgMain::OnDevicesChanged(const CqAudioDevList* devices) {
    if (devices) {
        core_.GetDevices() = *devices;
        ReportUsableDevices(ValidateDevices(core_.GetArgOutput(), *devices));
        UpdateView();
    }
}

int SDlgMain::ValidateDevices(CArgOutput& parameters, const CqAudioDevList& devices) {
    ValidateDevice(parameters.micDeviceId, parameters.micDevice, DEV_KIND_INPUT, kDefaultCaptureKey, devices);
    ValidateDevice(parameters.speakerDeviceId, parameters.speakerDevice, DEV_KIND_LOOPBACK, kDefaultLoopbackKey,
                   devices);
    return CountDevicesForMode(parameters.mode, devices);
}

MessageResult SDlgMain::OnTimerTaskCall(const Message& message) {
    const auto* task = message.PayloadAs<CTimertaskInfo>();
    if (!task) {
        return 0;
    }
    switch (message.wParam) {
    case TIMER_TASK_START:
        return core_.RunTimerTask(true, *task);
    case TIMER_TASK_FINISHED:
        UpdateView();
        core_.ReportTaskState(CBllMain::TaskPhase::Finished, 0, *task);
        break;
    case TIMER_TASK_STOP:
        core_.RunTimerTask(false, *task);
        break;
    }
    return 0;
}

void SDlgMain::OnOutputCall(const IOutputCall::COutputCallInfo& info) {
    if ((info.kind == OUTPUT_CALL_FILE_CLOSED && info.code == 0) ||
        (info.kind == OUTPUT_CALL_FILE_FAILED && info.holdsSound)) {
        core_.GetFilelistAdapter().AddFile(info.path);
    }
    // Before an error is shown, so that the window behind it no longer claims to be recording.
    UpdateView();
    if (info.kind == OUTPUT_CALL_FINISHED) {
        core_.NoteRecordingEnded();
    }
    if (info.kind == OUTPUT_CALL_FINISHED || info.kind == OUTPUT_CALL_FILE_FAILED) {
        OnRecordingEnded(info);
    }
}

void SDlgMain::OnRecordingEnded(const IOutputCall::COutputCallInfo& info) {
    // Before an error is shown: another recording, or the exit, may come while it is.
    CUsageReporter::ReportRecordResult(core_.GetRecorder().GetArgOutput(), core_.GetMoreSetting(), info);
    if (!core_.GetMoreSetting().showFlowOnDesktop && !IsRecording()) {
        ShowFlowWindow(false);
    }
    if (info.code != 0 && info.code != kEndedWithoutError) {
        ShowRecordingError(info.message);
    } else if (info.kind == OUTPUT_CALL_FINISHED && phase_ < Phase::Stopping) {
        ShowFilelist(true);
    }
}

void SDlgMain::ShowRecordingError(const std::wstring& details) {
    if (loggingOff_) {
        return;
    }
    SMyDlgTipChina tip(Translate(L"提示"), Translate(L"录制过程出现异常！"),
                       FormatWString(Translate(L"错误详情：%s"), Translate(details)), {}, Translate(L"确认"),
                       Translate(L"取消"));
    ++errorsOnShow_;
    tip.DoModalAuto();
    --errorsOnShow_;
    FinishExitIfReady();
}

void SDlgMain::OnBtnStart() {
    if (IsRecording()) {
        core_.PauseRecord(!core_.GetRecorder().IsState(RECORDER_PAUSED));
    } else {
        core_.StartRecord(true);
    }
}

void SDlgMain::OnBtnStop() {
    core_.StartRecord(false);
}

void SDlgMain::OnBtnTimerTask() {
    SDlgOptionTimerTask editor(core_.GetSettings().timerTask.GetArgOutput(), *this);
    RunDialog(DialogSlot::TimerTask, editor, GetHwnd());
}

void SDlgMain::EndDeviceTest() {
    // The settings slot holds nothing but the settings dialog.
    if (auto* settings = static_cast<SDlgOptionMore*>(OpenDialog(DialogSlot::Settings))) {
        settings->StopTest();
    }
}

void SDlgMain::OnBtnSettings() {
    SDlgOptionMore settings;
    RunDialog(DialogSlot::Settings, settings, GetHwnd());
    if (phase_ < Phase::Stopping) {
        RegisterDeviceCallback();
        // Listed anew, since a change that was on its way to the dialog has gone with its window.
        RefreshDevices(GetHwnd());
    }
}

void SDlgMain::OnBtnMute(AudioSource source) {
    const EffectSettings effects = EffectSettings::Of(core_.GetArgOutput());
    const float volume = (source == AUDIO_SOURCE_MIC ? effects.micVolume : effects.speakerVolume) == 0 ? 1 : 0;
    core_.GetRecorder().SetVolume(source, volume);
    StoreVolume(source, volume);
}

void SDlgMain::OnVolumeSlider(AudioSource source) {
    StoreVolume(source, GetSliderVolume(source));
}

void SDlgMain::OnVolumeSliderUp(AudioSource source) {
    core_.GetRecorder().SetVolume(source, GetSliderVolume(source));
    OnVolumeSlider(source);
}

void SDlgMain::StoreVolume(AudioSource source, float volume) {
    SetSourceVolume(core_.GetArgOutput(), source == AUDIO_SOURCE_SPEAKER, volume);
    UpdateVolumeView(core_.GetArgOutput());
}

void SDlgMain::OnClose() {
    if (IsUpdaterStarted()) {
        StopAndExit();
        return;
    }
    const CFileMoreSetting& preferences = core_.GetMoreSetting();
    if (preferences.showCloseTip && !AskHowToClose()) {
        return;
    }
    if (preferences.closeHides) {
        PostMessage(GetHwnd(), {WM_SYSCOMMAND, SC_MINIMIZE});
    } else {
        ConfirmExit();
    }
}

bool SDlgMain::AskHowToClose() {
    CFileMoreSetting& preferences = core_.GetMoreSetting();
    SDlgTipClose prompt;
    prompt.SetExitChosen(!preferences.closeHides);
    if (prompt.DoModal(GetHwnd()) != IDOK) {
        return false;
    }
    preferences.showCloseTip = !prompt.IsRemember();
    preferences.closeHides = !prompt.IsExitChosen();
    return true;
}

void SDlgMain::ConfirmExit() {
    if (phase_ != Phase::Running) {
        return;
    }
    if (IsRecording()) {
        SMyDlgTipChina question(Translate(L"提示"), Translate(L"确定"), Translate(L"取消"));
        question.AddLine(Translate(L"软件正在录制中，您确定要关闭吗？"))
            .AddLineStyled(Translate(L"当前录制的内容将自动保存"), "#AFAFAF", {});
        phase_ = Phase::Asking;
        const int answer = question.DoModal(WindowHandle::None);
        if (phase_ == Phase::Asking) {
            phase_ = Phase::Running;
        }
        if (answer != IDOK) {
            return;
        }
    }
    StopAndExit();
}

void SDlgMain::StopAndExit() {
    if (phase_ >= Phase::Stopping) {
        return;
    }
    phase_ = Phase::Stopping;
    core_.SetClosing();
    CMgrModalDlg::GetInstance().CloseAll();
    RegisterHotKeys(core_.GetMoreSetting().hotKeys, false);
    // The stop returns when the recorder has posted all that it ever will, so there is nothing to count or wait for.
    core_.StartRecord(false);
    PostMessage(GetHwnd(), {UM_RECORDER_DRAINED});
}

void SDlgMain::FinishExitIfReady() {
    if (phase_ == Phase::Stopped && errorsOnShow_ == 0) {
        FinishExit();
    }
}

void SDlgMain::FinishExit() {
    if (std::exchange(phase_, Phase::Ended) == Phase::Ended) {
        return;
    }
    mivo::KillTimer(GetHwnd(), kClockTimer);
    if (CAdpaterFilelist& recordings = core_.GetFilelistAdapter(); recordings.IsRecommendOpen()) {
        recordings.CloseRecommend();
    }
    CloseOpenDialogs();
    CqAudioDevSrv::Instance().SetDevicesChangedCallback({});
    CqAudioDevSrv::Instance().RemoveNotifyWindow(GetHwnd());
    CloseChildWindows();
    SApplication::Instance().Quit();
}

void SDlgMain::OnEndSession() {
    loggingOff_ = true;
    StopAndExit();
    // The desktop may end the process as soon as this returns, so the last file is listed, and all is saved, now.
    DispatchMessages();
    core_.SaveAll();
    FinishExit();
}

bool SDlgMain::IsRecording() const {
    return core_.GetRecorder().IsState(RECORDER_RECORDING);
}

void SDlgMain::UpdateView() {
    UpdateRecordView(core_.GetRecorder(), core_.GetMoreSetting());
}

} // namespace mivo
