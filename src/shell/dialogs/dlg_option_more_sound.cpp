/*
 * Lists the sound devices, stores the user's choice and runs the two device tests. The microphone
 * and the system sound each have a SoundSource with their controls and stored device, so both go
 * through the same methods. A test takes two commands, one to play and one to capture, and tested_
 * is set once both have succeeded. Until StopTest clears it, tested_ decides which bar shows the
 * level and whose button ends the test.
 */
#include <algorithm>

#include "features/core/bll_main.h"
#include "platform/desktop/launcher.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/progress.h"
#include "platform/kit/translator.h"
#include "platform/os/alert.h"
#include "recording/devices/audio_dev_srv.h"
#include "resources/control_names.h"
#include "shell/desktop/device_watch.h"
#include "shell/dialogs/dlg_option_more.h"

namespace mivo {

using namespace SOUI;

namespace {

/// The data of a list's first item, "系统默认" or "无可用设备".
constexpr int kNoDevice = -1;
constexpr std::intptr_t kFullScale = 32767;
constexpr std::chrono::milliseconds kTestEndDelay{300};

/// The index of the stored device, or kNoDevice. Its name finds it; the id tells devices of one name apart.
int FindStoredDevice(const std::vector<CqDevInfo>& devices, const std::wstring& id, const std::wstring& name) {
    // The first device of the name is taken, and a later one replaces it only if its id matches.
    // With "Mic"/a and "Mic"/b listed and id b stored, found goes from 0 to 1. With an id that
    // neither has, it stays 0.
    int found = kNoDevice;
    for (int index = 0; index < std::ssize(devices); ++index) {
        if (devices[index].name == name && (found == kNoDevice || devices[index].id == id)) {
            found = index;
        }
    }
    return found;
}

} // namespace

const CqDevInfo* SDlgOptionMore::SoundSource::GetChosenDevice() const {
    // The pointer leads into devices, so it must not be kept across FillDeviceCombo, which clears
    // and refills that vector.
    const std::int64_t index = list->GetItemData(list->GetCurSel());
    return index == kNoDevice ? nullptr : &devices.at(index);
}

std::wstring SDlgOptionMore::SoundSource::GetChosenEndpointId() const {
    const CqDevInfo* device = GetChosenDevice();
    return device ? device->id : GetDefaultAudioEndpointId(flow);
}

void SDlgOptionMore::BindSoundPage() {
    using namespace ControlName;
    using desktop::SoundSettingsPage;
    BindEvent<EventCBSelChange>(cbx_mic, [this] { OnDeviceChosen(mic_); });
    BindEvent<EventCBSelChange>(cbx_speaker, [this] { OnDeviceChosen(speaker_); });
    BindCommand(btn_test_micro, [this] { OnBtnTestMic(); });
    BindCommand(btn_test_speaker, [this] { OnBtnTestSpeaker(); });
    BindCommand(btn_open_micro_sys, [] { desktop::OpenSoundSettings(SoundSettingsPage::Recording); });
    BindCommand(btn_open_speaker_sys, [] { desktop::OpenSoundSettings(SoundSettingsPage::Playback); });
}

void SDlgOptionMore::InitSoundPage() {
    using namespace ControlName;
    const auto findControls = [this](SoundSource& source, auto list, auto level, auto button) {
        source.list = FindChildByName2<SComboBox>(list);
        source.level = FindChildByName2<SProgress>(level);
        source.testButton = FindChildByName2(button);
        // Read while the button still has its first text, because ShowTestRunning overwrites it
        // and StopTest needs it to put back.
        source.testLabel = source.testButton->GetWindowText();
    };
    findControls(mic_, cbx_mic, prog_test_micro, btn_test_micro);
    findControls(speaker_, cbx_speaker, prog_test_speaker, btn_test_speaker);

    test_.SetNotifyWnd(GetHwnd());
    WatchDevices(GetHwnd());
    // The devices are asked for only if the core has none yet. The new list is stored in the core,
    // not just in this dialog.
    if (core_.GetDevices().empty()) {
        core_.GetDevices() = CqAudioDevSrv::Instance().GetDevices();
    }
    FillDeviceCombos();
    // Converts the sound ahead for each output. A microphone shares its id with none, so it keeps the base sound.
    for (const auto& device : core_.GetDevices()) {
        if (const CqDevInfo info = device->GetDevInfo(); info.inputChannels > 0) {
            test_.PrepareSpeakerTest(parameters_.testSoundPath, info.id);
        }
    }
}

void SDlgOptionMore::FillDeviceCombos() {
    FillDeviceCombo(mic_);
    FillDeviceCombo(speaker_);
}

void SDlgOptionMore::FillDeviceCombo(SoundSource& source) {
    SComboBox& list = *source.list;
    // A selection event during the refill could reach OnDeviceChosen, which would overwrite the
    // stored device with whatever was selected at that moment.
    const MutedEvents muted(list);
    list.CloseUp();
    list.ResetContent();
    source.devices.clear();
    for (const auto& device : core_.GetDevices()) {
        if (CqDevInfo info = device->GetDevInfo(); info.kind == source.kind && info.inputChannels > 0) {
            // The item's data is the index the device is about to get, so this has to precede
            // push_back. The name is also still needed here, before info is moved from.
            list.InsertItem(-1, info.name, -1, std::ssize(source.devices));
            source.devices.push_back(std::move(info));
        }
    }
    const bool any = !source.devices.empty();
    list.InsertItem(0, any ? Translate(L"系统默认") : Translate(L"无可用设备"), -1, kNoDevice);
    source.testButton->EnableWindow(any);

    // A stored device that is not listed stays stored, in case it is plugged in again.
    const int stored = FindStoredDevice(source.devices, source.id, source.name);
    if (stored != kNoDevice) {
        // The match may rest on the name alone, in which case the device's present id replaces the
        // stored one.
        source.id = source.devices[stored].id;
    } else if (any && source.name.empty()) {
        source.id.clear();
        source.name = source.defaultKey;
    }
    // The item put in at 0 moves the devices down by one: device 2 is item 3, and kNoDevice, being
    // -1, selects item 0.
    list.SetCurSel(stored + 1);
    list.SetToolTipText(list.GetWindowText());
}

void SDlgOptionMore::OnDeviceChosen(SoundSource& source) {
    source.list->SetToolTipText(source.list->GetWindowText());
    // A test of the other source isn't affected by this choice and goes on.
    if (tested_ == &source) {
        StopTest();
    }
    // With no devices the list has just its notice, and choosing that must not wipe the stored
    // device.
    if (!source.devices.empty()) {
        const CqDevInfo* device = source.GetChosenDevice();
        source.id = device ? device->id : L"";
        // The system's default is stored as an empty id with the source's default key for a name.
        source.name = device ? device->name : source.defaultKey;
    }
}

void SDlgOptionMore::OnDevicesChanged(const CqAudioDevList* devices) {
    // The device under test may be the one that has gone, so the test ends before the lists
    // change, and also when the message carries no list.
    StopTest();
    if (devices) {
        core_.GetDevices() = *devices;
        FillDeviceCombos();
    }
}

void SDlgOptionMore::OnBtnTestSpeaker() {
    if (MakeWayForTest(speaker_)) {
        StartSpeakerTest();
    }
}

void SDlgOptionMore::OnBtnTestMic() {
    if (MakeWayForTest(mic_)) {
        StartMicTest();
    }
}

bool SDlgOptionMore::MakeWayForTest(const SoundSource& source) {
    if (core_.GetRecorder().IsState(RECORDER_RECORDING)) {
        ShowTip(Translate(L"软件正在录制中，请先停止录制后再使用检测语音声音功能"));
        return false;
    }
    // Has to be read before StopTest clears tested_. During a microphone test, the microphone's
    // button just stops it, while the speaker's button stops it and then starts its own.
    const bool wasRunning = tested_ == &source;
    StopTest();
    return !wasRunning;
}

void SDlgOptionMore::StartSpeakerTest() {
    const std::wstring id = speaker_.GetChosenEndpointId();
    if (!id.empty()) { // Else the server didn't answer, and wouldn't now.
        test_.PrepareSpeakerTest(parameters_.testSoundPath, id);
    }
    // Capture starts ahead of the sound. Both commands get the same id, once for the loopback
    // device and once for the output.
    if (!CommandTest(CTestDev::kCaptureSpeaker, DEV_KIND_LOOPBACK, id)) {
        return;
    }
    if (CommandTest(CTestDev::kPlayTestSound, DEV_KIND_OUTPUT, id)) {
        ShowTestRunning(speaker_);
    } else {
        // The capture already runs and has to be ended. tested_ is not set yet, so no button or
        // bar changes.
        StopTest();
        os::ShowAlert({}, L"试听扬声器参数有误，请重新启动");
    }
}

void SDlgOptionMore::StartMicTest() {
    // Without an id the default output plays, which spares asking the server which one that is.
    if (!CommandTest(CTestDev::kPlayMicrophone, DEV_KIND_OUTPUT, {})) {
        return;
    }
    if (CommandTest(CTestDev::kCaptureMicrophone, DEV_KIND_INPUT, mic_.GetChosenEndpointId())) {
        ShowTestRunning(mic_);
    } else {
        // Ends the playback that the first command started.
        StopTest();
        os::ShowAlert(L"提示", L"试听麦克风参数有误，请重新启动");
    }
}

bool SDlgOptionMore::CommandTest(CTestDev::CommandCode code, CqDevKind kind, const std::wstring& id) {
    // Stays empty when no device has this kind and id, as with the empty id that StartMicTest
    // passes for the output.
    std::wstring name;
    for (const auto& device : core_.GetDevices()) {
        if (const CqDevInfo info = device->GetDevInfo(); info.kind == kind && info.id == id) {
            name = info.name;
        }
    }
    return test_.Command(code, id, name);
}

void SDlgOptionMore::ShowTestRunning(SoundSource& source) {
    tested_ = &source;
    source.testButton->SetWindowText(Translate(L"停止检测"));
}

void SDlgOptionMore::StopTest() {
    // A timer left from a speaker test that has played out would otherwise end the next test too
    // early.
    mivo::KillTimer(GetHwnd(), kTestEndTimer);
    test_.Stop();
    // May be called with no test running, since the controls are touched only if tested_ was set.
    // Once it is null, a level message that arrives late can't fill the bar again.
    if (SoundSource* source = std::exchange(tested_, nullptr)) {
        source->testButton->SetWindowText(source->testLabel);
        source->level->SetValue(0);
    }
}

void SDlgOptionMore::OnTestLevel(std::uintptr_t peak) {
    // A take that starts meanwhile has ended the test first (SDlgMain::EndDeviceTest).
    if (tested_) {
        // The highest sample of sound that stays below the middle line is negative: an empty bar.
        const std::intptr_t level = std::max<std::intptr_t>(static_cast<std::intptr_t>(peak), 0);
        // Multiplied before dividing, as the integer quotient would be 0 below full scale. With a
        // maximum of 100, a peak of 16384 gives 1638400 / 32767 = 50.
        tested_->level->SetValue(static_cast<int>(level * tested_->level->GetMax() / kFullScale));
    }
}

void SDlgOptionMore::OnTestEnd() {
    // A message left over from a speaker test finds another source here, or none, and starts no
    // timer. Otherwise WM_TIMER calls StopTest 300 ms later.
    if (tested_ == &speaker_) {
        mivo::SetTimer(GetHwnd(), kTestEndTimer, kTestEndDelay);
    }
}

} // namespace mivo
