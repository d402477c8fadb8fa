/*
 * Carries out recording requests from the user and the scheduler. StartRecord and RunTimerTask
 * each build a full set of parameters and meet in Record, which journals the first file and then
 * starts the recorder. The recorder answers through OnOutputCall on its output thread, which
 * releases the task's semaphore at the end and posts a copy of the notification to the main
 * window. busy_ and mainWindow_ are atomic because that thread touches them. SetMainWnd has to
 * come before the calls that reach the view.
 */
#include "features/core/bll_main.h"

#include <algorithm>

#include "features/core/test_sound.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/known_folders.h"
#include "foundation/system/win_start_run.h"
#include "platform/kit/translator.h"
#include "platform/messages/messages.h"

namespace mivo {
namespace {

using SOUI::Translate;

constexpr wchar_t kAutoStartName[] = L"MivoSoundRecorderLumoFw";

std::wstring MissingDeviceText(int mode) {
    switch (mode) {
    case OUTPUT_DEVICE_MIC:
        return Translate(L"定时任务启动失败，当前使用的麦克风设备存在异常，请检查设备！");
    case OUTPUT_DEVICE_SPEAKER:
        return Translate(L"定时任务启动失败，当前使用的系统声音设备存在异常，请检查设备！");
    default:
        return Translate(L"定时任务启动失败，当前使用的麦克风和系统声音设备存在异常，请检查设备！");
    }
}

} // namespace

bool CreateDataDir() {
    return CreateDirectories(GetDataFolder());
}

// The file list adapter gets its record list before ListLeftOver adds files through it. That call
// also has to precede any recording, since Started() overwrites the journal with this run's
// entries.
CBllMain::CBllMain(LocalClock clock) : timerTasks_(std::move(clock)) {
    filelistAdapter_.SetRecordList(&settings_.fileList);
    timerListAdapter_.SetManager(&timerTasks_);
    ExtractTestSound();
    unfinished_.ListLeftOver(filelistAdapter_, settings_.fileList);
}

// The explicit stop matters: recorder_ is declared before the lists, the settings and the journal,
// so its own destructor runs only after theirs.
CBllMain::~CBllMain() {
    deferred_.Clear();
    recorder_.Stop(); // It reports to this object.
}

void CBllMain::SetMainWnd(IMainView* view) {
    view_ = view;
    mainWindow_ = view->GetMainWindowHandle();
    timerTasks_.SetMainWnd(mainWindow_);
}

// busy_ covers the gap between asking the recorder to start and its state becoming RECORDING: a
// second start in that gap finds it true and is dropped. The exchange stands last in the
// condition, so that a start refused for another reason leaves busy_ alone.
int CBllMain::StartRecord(bool start) {
    const bool recording = recorder_.IsState(RECORDER_RECORDING);
    if (start == recording) {
        UpdateView();
    }
    if (!start) {
        busy_ = false;
        recorder_.Stop();
    } else if (!recording && !closing_ && !busy_.exchange(true)) {
        // A copy, so the flag, semaphore and file name of this take don't end up in the settings.
        // Without a semaphore, its end releases no task.
        CArgOutput parameters = GetArgOutput();
        parameters.isTimerTask = false;
        parameters.semaphore = nullptr;
        parameters.MakeDefaultFileName();
        Record(std::move(parameters));
    }
    return 0;
}

int CBllMain::PauseRecord(bool pause) {
    pause ? recorder_.Pause() : recorder_.Resume();
    UpdateView();
    return 0;
}

// The semaphore serves as the identity of a task's recording. Lack of devices returns 0 rather
// than -1, because RefuseForLackOfDevices releases the semaphore itself.
int CBllMain::RunTimerTask(bool start, const CTimertaskInfo& task) {
    if (!start) {
        // The user may have ended the task's recording and started one of their own.
        if (task.semaphore && recorder_.GetArgOutput().semaphore == task.semaphore) {
            recorder_.Stop();
        }
        return ReportTaskState(TaskPhase::Finished, 0, task);
    }
    if (closing_ || recorder_.IsState(RECORDER_RECORDING)) {
        ReportTaskState(TaskPhase::Started, closing_ ? TIMER_TASK_EXPIRED : TIMER_TASK_RECORDER_BUSY, task);
        return -1;
    }
    if (!HasDeviceFor(task.parameters.mode)) {
        RefuseForLackOfDevices(task);
        return 0;
    }
    Record(MakeTaskParameters(task));
    return ReportTaskState(TaskPhase::Started, 0, task);
}

// Only a start with code 0 marks the task as running. A failed start is reported before TakeTask;
// a finish goes straight to TakeTask.
int CBllMain::ReportTaskState(TaskPhase phase, int code, const CTimertaskInfo& task) {
    if (phase == TaskPhase::Started && code == 0) {
        timerTasks_.SetTaskState(task.date, Translate(CTimertaskInfo::kRunning));
    } else {
        if (phase == TaskPhase::Started) {
            timerTasks_.ReportFailure(code, task.date, task);
        }
        timerTasks_.TakeTask(task.date);
    }
    timerListAdapter_.NotifyDataSetChanged();
    return 0;
}

int CBllMain::OnOutputCall(const COutputCallInfo* info) {
    if (info->kind == OUTPUT_CALL_FINISHED) {
        // Cleared before the post, so that a start made while handling the message isn't dropped
        // as busy.
        busy_ = false;
        if (info->semaphore) {
            info->semaphore->Release();
        }
    }
    PostMessage(mainWindow_, {.id = UM_OUTPUT_CALL, .payload = *info});
    return 0;
}

void CBllMain::NoteRecordingEnded() {
    unfinished_.Finished();
}

void CBllMain::SetClosing() {
    closing_ = true;
    deferred_.Clear();
    // The exit ends a scheduled recording. Left in the list, its task would be logged as missed at the next start.
    if (const CTimertaskInfo running = timerTasks_.GetRunningTask();
        running.semaphore && running.semaphore == recorder_.GetArgOutput().semaphore) {
        ReportTaskState(TaskPhase::Finished, 0, running);
    }
}

bool CBllMain::SaveAll() {
    // Filling the array calls every save first; a chain of && would skip the rest after one
    // failure.
    const bool results[] = {timerTasks_.Save(), settings_.fileList.Save(), settings_.more.Write(),
                            settings_.output.Write(), settings_.timerTask.Write()};
    return std::ranges::all_of(results, std::identity());
}

int CBllMain::CountUsableDevices(CqDevKind kind, const CqAudioDevList& devices) {
    return static_cast<int>(std::ranges::count_if(devices, [kind](const auto& device) {
        const CqDevInfo info = device->GetDevInfo();
        return info.kind == kind && info.inputChannels > 0;
    }));
}

void CBllMain::ApplyStartupSettings() {
    SetAutoStart(settings_.more.autoStart);
    view_->RegisterHotKeys(settings_.more.hotKeys, true);
    ShowFlowWindow(settings_.more.showFlowOnDesktop);
}

bool CBllMain::SetAutoStart(bool enable) {
    return SetAutoRun(enable, kAutoStartName, GetModuleFilePath());
}

void CBllMain::ShowFlowWindow(bool show) {
    view_->ShowFlowWindow(show);
}

int CBllMain::ResetHotKeys() {
    view_->RegisterHotKeys(settings_.more.hotKeys, false);
    view_->RegisterHotKeys(settings_.more.hotKeys, true);
    return 0;
}

void CBllMain::Record(CArgOutput parameters) {
    parameters.receiver = this;
    if (view_) {
        view_->EndDeviceTest();
    }
    // The recorder completes the folder the same way, so the path is the one that its notifications will carry.
    unfinished_.Started(parameters.outputFolder + (parameters.outputFolder.ends_with(L'/') ? L"" : L"/") +
                        parameters.fileName);
    recorder_.SetArgOutput(parameters);
    recorder_.Start();
    ShowFlowWindow(settings_.more.showFlowWhileRecording);
    UpdateView();
}

// Begins with the current settings, so what isn't copied from the task, such as the output folder,
// follows the settings at the moment of the start. The file name comes from the task's scheduled
// time, not the actual one.
CArgOutput CBllMain::MakeTaskParameters(const CTimertaskInfo& task) {
    const CArgOutput& own = task.parameters;
    CArgOutput parameters = GetArgOutput();
    parameters.mode = own.mode;
    parameters.formatId = own.formatId;
    parameters.sampleRate = own.sampleRate;
    parameters.channels = own.channels;
    parameters.quality = own.quality;
    parameters.speakerEffects = own.speakerEffects;
    parameters.micEffects = own.micEffects;
    parameters.outputEffects = own.outputEffects;
    parameters.isTimerTask = true;
    parameters.semaphore = task.semaphore;
    parameters.MakeFileName(task.date.start);
    return parameters;
}

// A mode for both sources is content with either: one usable microphone and no loopback device
// passes.
bool CBllMain::HasDeviceFor(int mode) const {
    return (mode != OUTPUT_DEVICE_SPEAKER && CountUsableDevices(DEV_KIND_INPUT, devices_) > 0) ||
           (mode != OUTPUT_DEVICE_MIC && CountUsableDevices(DEV_KIND_LOOPBACK, devices_) > 0);
}

void CBllMain::RefuseForLackOfDevices(const CTimertaskInfo& task) {
    ReportTaskState(TaskPhase::Finished, 0, task);
    if (task.semaphore) {
        task.semaphore->Release();
    }
    // Told once the task has its answer: with nobody at the machine, the open dialog must not hold up its next day.
    const auto tell = [this, text = MissingDeviceText(task.parameters.mode)](int, int, void*) {
        view_->ShowTimerTaskFailure(text);
        return 0;
    };
    // The text was built when the lambda was made, because the reference to the task may be gone
    // by the time it runs.
    deferred_.PostTask(tell, 0, 0, nullptr, /*sync=*/false);
}

void CBllMain::UpdateView() {
    view_->UpdateRecordView(recorder_, settings_.more);
}

} // namespace mivo
