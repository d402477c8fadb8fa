#pragma once

#include <array>

#include "features/core/main_view.h"
#include "platform/desktop/global_hot_keys.h"
#include "recording/capture/audio_frame.h"
#include "recording/devices/dev_info.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

namespace SOUI {
class SSliderBar;
}

struct CArgOutput;
class SCtrlAudio;
class SDlgFilelist;
class SDlgFlow;
class SPartBottom;
class SPartCaption;
class SPartOutputArg;

/// Posted to the main window for a global hot key. wParam: the HotKeyId.
inline constexpr MessageId WM_HOTKEY = 0x0312;

/// The view half of the main window: it turns the core object's state into what the user sees, and owns the window's
/// parts and its companion windows. SDlgMain adds the behaviour.
class SViewMain : public SOUI::SDlgBaseWnd, public IMainView {
public:
    /// The modal dialogs that an exit closes, in the order in which it closes them.
    enum class DialogSlot { Settings, Pitch, TimerTask };

    SViewMain();
    ~SViewMain() override;

    WindowHandle GetMainWindowHandle() const override { return GetHwnd(); }
    WindowHandle GetFlowWindowHandle() const override;
    void UpdateRecordView(const COutputRecorder& recorder, const CFileMoreSetting& preferences) override;
    /// A combination that another program holds stays unregistered.
    void RegisterHotKeys(const HotKeyMap& hotKeys, bool registerThem) override;
    void ShowFlowWindow(bool show) override;
    void ShowTimerTaskFailure(const std::wstring& text) override;

    void ShowFilelist(bool show);
    /// Tells the ball how many devices could serve the chosen source. With none it starts no recording.
    void ReportUsableDevices(int count) const;
    /// Runs the dialog modally and returns its end code. Meanwhile it holds the slot.
    int RunDialog(DialogSlot slot, SOUI::SDlgBase& dialog, WindowHandle owner);
    /// The dialog that runs in the slot; none if it isn't open.
    SOUI::SDlgBase* OpenDialog(DialogSlot slot) const { return openDialogs_[static_cast<std::size_t>(slot)]; }

    /// Whether the core object's list has that device, or one that the default-device key can stand for.
    static bool IsDeviceAvailable(const std::wstring& id, const std::wstring& nameOrKey, CqDevKind kind);

protected:
    /// The slider's position at a volume of 1.
    static constexpr float kFullVolume = 100;

    void InitView(CArgOutput& parameters);
    /// The time in the current file, so that it starts again with each file of a split recording.
    void UpdateElapsedTime(const COutputRecorder& recorder);
    /// What depends on the opened devices, which open after the start of a recording.
    void UpdateDeviceState(const COutputRecorder& recorder);
    void UpdateVolumeView(const CArgOutput& parameters);
    float GetSliderVolume(AudioSource source) const;
    bool IsUpdaterStarted() const;
    void CloseOpenDialogs();
    void CloseChildWindows();

private:
    /// The controls that each of the two sources has.
    struct SourceView {
        SOUI::SWindow* panel = nullptr;
        SOUI::SWindow* errorMask = nullptr;
        SOUI::SWindow* mute = nullptr;
        SOUI::SSliderBar* volume = nullptr;
        SCtrlAudio* meter = nullptr;

        void EnableVolume(bool enable) const;
        void ShowVolume(float ratio, std::string_view normalSkin, std::string_view mutedSkin) const;
        void ShowPanel(bool show) const;
        /// Has the meter follow this device, unless it does already.
        void RunMeter(CqDevKind kind, const std::wstring& nameOrKey, const std::wstring& id) const;
    };

    void FindControls();
    void InitParts();
    void UpdateTransport(const COutputRecorder& recorder, const HotKeyMap& hotKeys);
    void LayoutSourceViews(const COutputRecorder& recorder);
    void UpdateMeters(const COutputRecorder& recorder);

    std::unique_ptr<SDlgFlow> flow_;
    std::unique_ptr<SDlgFilelist> filelist_;
    std::array<SOUI::SDlgBase*, 3> openDialogs_{}; ///< By DialogSlot.
    std::unique_ptr<SPartOutputArg> outputPanel_;
    std::unique_ptr<SPartCaption> caption_;
    std::unique_ptr<SPartBottom> bottom_;
    desktop::GlobalHotKeys hotKeys_;
    SourceView mic_;
    SourceView speaker_;
    SOUI::SWindow* time_ = nullptr;
};

} // namespace mivo
