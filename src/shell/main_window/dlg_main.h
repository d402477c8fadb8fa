#pragma once

#include "recording/devices/audio_dev.h"
#include "recording/output/output_call.h"
#include "shell/main_window/view_main.h"

namespace mivo {

class CBllMain;

/// Sent to the main window when the user's log-on ends. It saves everything, asks nothing and ends the program.
inline constexpr MessageId WM_ENDSESSION = 0x0016;

/// The main window: the one receiver of all that asks the program to do something, be it its own controls, the hot
/// keys, the tray, the ball, the recorder, the devices or the scheduler. It also owns the way out of the program.
///
/// The core object ends before this one does, and no message is handled after that.
class SDlgMain : public SViewMain {
public:
    SDlgMain();

    /// Also has the clock tick during a recording, and only then: an idle program doesn't wake up for it.
    void UpdateRecordView(const COutputRecorder& recorder, const CFileMoreSetting& preferences) override;
    void EndDeviceTest() override;

    /// Has device changes reported to this window, in place of a dialog that took them over.
    void RegisterDeviceCallback() const;

    /// Puts the default device in place of a chosen one that has gone, and no device where there is none of the kind.
    /// Returns how many devices could serve the chosen source.
    static int ValidateDevices(CArgOutput& parameters, const CqAudioDevList& devices);

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    enum class Phase {
        Running,
        Asking,   ///< The user is being asked whether to exit during a recording.
        Stopping, ///< The recorder has stopped, and its last notifications are in the queue.
        Stopped,  ///< They have been handled; at most an error that they brought is still on show.
        Ended,
    };

    void BindVolumeControls(AudioSource source, std::string_view mute, std::string_view slider);
    Handled Dispatch(const Message& message);

    void OnInitDialog();
    void OnSize(std::uintptr_t sizeType);
    void OnHotKey(int id);
    bool OnCommand(int id);
    void OnFlowCommand(std::uintptr_t command);
    void OnDevicesChanged(const CqAudioDevList* devices);
    MessageResult OnTimerTaskCall(const Message& message);
    void OnOutputCall(const IOutputCall::COutputCallInfo& info);
    void OnRecordingEnded(const IOutputCall::COutputCallInfo& info);
    void ShowRecordingError(const std::wstring& details);

    void OnBtnStart();
    void OnBtnStop();
    void OnBtnTimerTask();
    void OnBtnSettings();
    void OnBtnMute(AudioSource source);
    void OnVolumeSlider(AudioSource source);
    void OnVolumeSliderUp(AudioSource source);
    void StoreVolume(AudioSource source, float volume);

    void OnClose();
    /// False when the user cancels. The answers go into the preferences.
    bool AskHowToClose();
    void ConfirmExit();
    void StopAndExit();
    void FinishExitIfReady();
    void FinishExit();
    void OnEndSession();

    bool IsRecording() const;
    void UpdateView();

    CBllMain& core_;
    bool initialised_ = false;
    Phase phase_ = Phase::Running;
    bool loggingOff_ = false;
    int errorsOnShow_ = 0;
};

} // namespace mivo
