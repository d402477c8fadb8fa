#pragma once

#include "features/meters/test_dev.h"
#include "features/settings/file_more_setting.h"
#include "platform/kit/hot_key.h"
#include "recording/devices/default_endpoints.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

namespace SOUI {
class SComboBox;
class SEdit;
class SProgress;
} // namespace SOUI

struct CArgOutput;
class CBllMain;

/// The settings dialog. It has no "cancel": every change goes straight into the core object's recording parameters
/// and preferences. While it is open it takes the reports of device changes, which the caller has to take back.
///
/// The sound page, with its device lists and tests, is in dlg_option_more_sound.cpp.
class SDlgOptionMore : public SOUI::SDlgBase {
public:
    SDlgOptionMore();

    /// Ends whichever device test runs; its output stream is closed before any device is opened after it.
    void StopTest();

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    /// The controls and the settings that the microphone and the system sound each have on the sound page.
    struct SoundSource {
        CqDevKind kind;
        DataFlow flow;
        const wchar_t* defaultKey;
        std::wstring& id;
        std::wstring& name;
        SOUI::SComboBox* list = nullptr;
        SOUI::SProgress* level = nullptr;
        SOUI::SWindow* testButton = nullptr;
        std::wstring testLabel;         ///< The button's text while no test runs.
        std::vector<CqDevInfo> devices; ///< The list's items carry indices of these.

        /// Null while the list shows the system's default, or no device.
        const CqDevInfo* GetChosenDevice() const;
        std::wstring GetChosenEndpointId() const;
    };

    /// Ends the speaker test a moment after its sound has.
    static constexpr TimerId kTestEndTimer = 1;

    void BindSettings();
    void OnInitDialog();
    void OnClose();

    void InitGeneralPage();
    void OnCheckBox(const SOUI::SWindow& box);
    void OnEffectCheck(const SOUI::SWindow& box);
    void ShowEffects();
    void OnSplitLengthChanged();
    void SetOutputFolder(std::wstring folder);
    void OnBtnSelectFolder();
    void OnBtnOpenFolder();
    void OnHotKeyChanged(HotKeyId id, SOUI::HotKey hotKey);
    void OnId3Changed(std::wstring& tag, SOUI::SWindow& edit);
    static void ShowTip(const std::wstring& text);

    void BindSoundPage();
    void InitSoundPage();
    void FillDeviceCombos();
    void FillDeviceCombo(SoundSource& source);
    void OnDeviceChosen(SoundSource& source);
    void OnDevicesChanged(const CqAudioDevList* devices);
    void OnBtnTestSpeaker();
    void OnBtnTestMic();
    /// Ends whichever test runs. True if the source's own should start now.
    bool MakeWayForTest(const SoundSource& source);
    void StartSpeakerTest();
    void StartMicTest();
    /// Gives the device test a command for the endpoint's device of that kind.
    bool CommandTest(CTestDev::CommandCode code, CqDevKind kind, const std::wstring& id);
    void ShowTestRunning(SoundSource& source);
    void OnTestLevel(std::uintptr_t peak);
    void OnTestEnd();

    CBllMain& core_;
    CArgOutput& parameters_;
    CFileMoreSetting& preferences_;
    SOUI::SEdit* path_ = nullptr;
    SOUI::SEdit* splitLength_ = nullptr;
    std::wstring acceptedSplitText_;
    std::wstring acceptedYearText_;

    SoundSource mic_;
    SoundSource speaker_;
    SoundSource* tested_ = nullptr; ///< The one whose test runs.
    CTestDev test_;
};

} // namespace mivo
