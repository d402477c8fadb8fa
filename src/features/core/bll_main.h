#pragma once

#include <atomic>

#include "features/core/main_view.h"
#include "features/core/singleton.h"
#include "features/core/unfinished_recordings.h"
#include "features/files/adpater_filelist.h"
#include "features/schedule/adpater_timer_list.h"
#include "features/schedule/timertask_manager.h"
#include "features/settings/bll_settings.h"
#include "foundation/files/data_paths.h"
#include "foundation/tasks/mgr_main_thread_task.h"
#include "recording/devices/audio_dev.h"
#include "recording/output/output_call.h"
#include "recording/output/output_recorder.h"

namespace mivo {

/// Posted to the main window for each notification of the recorder. Payload: the IOutputCall::COutputCallInfo.
inline constexpr MessageId UM_OUTPUT_CALL = 0x2F06;

/// Posted to a window when the audio devices have changed. Payload: the CqAudioDevList. To the floating ball, wParam
/// is the number of usable devices instead.
inline constexpr MessageId UM_DEVICES_CHANGED = 0x2F0E;

/// Creates the data folder. Call it before the core object is made.
bool CreateDataDir();

/// The core object. It owns the recorder, the settings and the lists, and turns the requests of the user and of the
/// scheduler into calls on them. Everything but OnOutputCall is for the UI thread. Its end saves all that it owns.
class CBllMain : public IOutputCall, public CSingleton<CBllMain> {
public:
    enum class TaskPhase { Started = 0, Finished = 1 };

    /// The clock is the scheduler's.
    explicit CBllMain(LocalClock clock = LocalNow);
    ~CBllMain() override;

    /// Comes before any recording, and before the scheduled tasks are loaded.
    void SetMainWnd(IMainView* view);

    /// Starts a recording with the current parameters, or stops the running one, whoever started it. Returns 0.
    int StartRecord(bool start);
    int PauseRecord(bool pause);

    /// Starts or stops a scheduled task's recording. -1 refuses a start; after 0 the task's semaphore will be released.
    int RunTimerTask(bool start, const CTimertaskInfo& task);
    /// Updates the list of tasks. `code` is 0 or a TimerTaskFailure.
    int ReportTaskState(TaskPhase phase, int code, const CTimertaskInfo& task);

    /// Called on the output thread while Stop() may be waiting for it, so it only posts.
    int OnOutputCall(const COutputCallInfo* info) override;

    /// Call on the UI thread as each end notification (OUTPUT_CALL_FINISHED) is handled, in the order they come.
    void NoteRecordingEnded();

    /// The user has confirmed the exit: no recording starts any more.
    void SetClosing();
    /// Saves the scheduled tasks, the list of recordings and the settings now. False when any of that fails.
    bool SaveAll();

    /// The devices as last listed. The windows replace the list when it changes.
    CqAudioDevList& GetDevices() { return devices_; }
    /// The devices of this kind that have something to capture.
    static int CountUsableDevices(CqDevKind kind, const CqAudioDevList& devices);

    /// Start at log-on, the hot keys and the floating ball, as the preferences have them.
    void ApplyStartupSettings();
    bool SetAutoStart(bool enable);
    void ShowFlowWindow(bool show);
    int ResetHotKeys();

    CBllSettings& GetSettings() { return settings_; }
    CArgOutput& GetArgOutput() { return settings_.output.GetArgOutput(); }
    CFileMoreSetting& GetMoreSetting() { return settings_.more; }
    COutputRecorder& GetRecorder() { return recorder_; }
    CTimertaskManager& GetTimerTasks() { return timerTasks_; }
    CAdpaterFilelist& GetFilelistAdapter() { return filelistAdapter_; }
    CAdpaterTimerList& GetTimerListAdapter() { return timerListAdapter_; }
    WindowHandle GetFlowWnd() const { return view_->GetFlowWindowHandle(); }

private:
    void Record(CArgOutput parameters);
    CArgOutput MakeTaskParameters(const CTimertaskInfo& task);
    bool HasDeviceFor(int mode) const;
    void RefuseForLackOfDevices(const CTimertaskInfo& task);
    void UpdateView();

    IMainView* view_ = nullptr;
    std::atomic<WindowHandle> mainWindow_ = WindowHandle::None;
    /// From a start by the user until that recording has reported its end.
    std::atomic<bool> busy_ = false;
    bool closing_ = false;
    COutputRecorder recorder_;
    CTimertaskManager timerTasks_;
    CBllSettings settings_;
    CAdpaterFilelist filelistAdapter_;
    CAdpaterTimerList timerListAdapter_;
    CqAudioDevList devices_;
    CMgrMainThreadTask deferred_;
    CUnfinishedRecordings unfinished_{GetUnfinishedRecordingsPath()};
};

} // namespace mivo
