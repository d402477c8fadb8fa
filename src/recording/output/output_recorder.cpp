/*
 * Records one or two devices on several threads. Each source's pump thread delivers its blocks to
 * OnProcessCapture, which lets the pause spans decide what is kept and queues the result as
 * commands in link_. The output thread runs an OutputSession on that link until it ends, then
 * stops the pumps and sends the final notification itself. Stop() therefore only asks for the end
 * and joins the thread.
 */
#include "recording/output/output_recorder.h"

#include <algorithm>

#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/audio/stream.h"
#include "platform/os/debug_output.h"
#include "platform/os/thread_name.h"
#include "recording/devices/audio_dev_srv.h"
#include "recording/output/output_session.h"
#include "recording/output/recorder_errors.h"

namespace mivo {
namespace {

bool IsWhole(const std::vector<PauseSpans::Part>& parts, int frames) {
    return parts.size() == 1 && parts.front().first == 0 && parts.front().last == frames;
}

/// To the debug output: what a pause kept of a block that it cut in part.
void TracePauseCut(const CqAudioFrame& frame, std::chrono::steady_clock::time_point begins, int silence,
                   const std::vector<PauseSpans::Part>& parts) {
    std::string line =
        FormatString("pause cut %d %.6f %d: silence %d, kept", frame.source,
                     std::chrono::duration<double>(begins.time_since_epoch()).count(), frame.frames, silence);
    for (const PauseSpans::Part& part : parts) {
        line += FormatString(" %d-%d", part.first, part.last);
    }
    os::DebugLine(line);
}

} // namespace

// The pumps and the output thread use members of this object, so they must have ended before it
// goes.
COutputRecorder::~COutputRecorder() {
    Stop();
}

// Stop() comes first because it joins the last output thread, which has stopped its pumps by then.
// Only so can the pauses and the held blocks be cleared here without a lock.
bool COutputRecorder::Start() {
    Stop();
    link_.state.SetState(0);
    pauses_.Clear();
    for (std::deque<HeldFrame>& held : heldBack_) {
        held.clear();
    }
    CompleteParameters();
    CreateDirectoryPath(parameters_.outputFolder); // A failure shows when the file can't be created.

    const CArgOutput& p = parameters_;
    // Blocks that arrive while the second device still opens wait in the command queue until the
    // output thread starts.
    const bool started = [&] {
        // So that both sources begin with the sound of the same moment.
        const audio::StartTogether together;
        return (!p.RecordsSpeaker() ||
                StartSource(AUDIO_SOURCE_SPEAKER, DEV_KIND_LOOPBACK, p.speakerDevice, p.speakerDeviceId)) &&
               (!p.RecordsMic() || StartSource(AUDIO_SOURCE_MIC, DEV_KIND_INPUT, p.micDevice, p.micDeviceId));
    }();
    // The speaker may be running already when the microphone fails, so the sources are stopped
    // here too. No output thread exists yet to send the notification.
    if (!started) {
        StopSources();
        Notify(parameters_, OUTPUT_CALL_FINISHED, RecorderErrorText(kErrorOpenDevice));
        return false;
    }
    // Set before the thread exists, so that the session finds the recording state from its first
    // look. The thread gets its own copy of the parameters.
    link_.state.SetState(RECORDER_RECORDING);
    outputThread_ = std::thread(&COutputRecorder::RunOutputThread, this, parameters_);
    return true;
}

void COutputRecorder::Stop() {
    // A thread that has ended by itself is still joinable, so this returns early only if there is
    // nothing to join.
    if (!outputThread_.joinable()) {
        return;
    }
    // The flag is set before the semaphore is released, so that the woken thread sees it.
    link_.state.AddState(RECORDER_STOPPING);
    link_.wakeUp.Release();
    outputThread_.join();
    link_.state.SetState(0); // The recording may have ended by itself before the request.
}

void COutputRecorder::Pause() {
    // The time noted here is what cuts the sound: OnProcessCapture compares blocks with the pause
    // spans by their capture time and doesn't look at the paused state.
    pauses_.Pause(std::chrono::steady_clock::now());
    link_.state.AddState(RECORDER_PAUSED);
}

void COutputRecorder::Resume() {
    pauses_.Resume(std::chrono::steady_clock::now());
    link_.state.RemoveState(RECORDER_PAUSED);
}

void COutputRecorder::SetVolume(int source, float ratio) {
    link_.commands.Push(std::make_shared<CCmdProcessSetVolume>(source, ratio));
    link_.wakeUp.Release();
}

// Also false for a source that isn't running. The lock keeps StopSources from swapping the map
// away during the lookup.
bool COutputRecorder::IsSourceChannelsSupported(int source) const {
    const std::lock_guard lock(sourcesMutex_);
    const auto pump = sources_.find(source);
    // A pump that asks for no particular count gets the device's own.
    return pump != sources_.end() && std::max(pump->second->GetConfiguredChannels(), pump->second->GetChannels()) <= 2;
}

int COutputRecorder::OnProcessCapture(const CqAudioFrame* frame) {
    // Sound still comes after a stop, as the output thread waits for what was captured before it.
    const auto now = std::chrono::steady_clock::now();
    const auto begins = frame->captured.value_or(frame->standsFor.value_or(now));
    const std::vector<PauseSpans::Kept> decided =
        pauses_.Keep(frame->source, begins, frame->frames, frame->sampleRate, now);
    // Only this source's pump thread comes here, and a start comes while no pump runs.
    std::deque<HeldFrame>& held = heldBack_.at(frame->source);
    // Logs only the changes: the first block that is held back, and the first decision after
    // blocks were held.
    if (os::IsDebugOutputEnabled() && decided.empty() != !held.empty()) {
        os::DebugLine(FormatString(decided.empty() ? "pause holds back %d from %.6f" : "pause lets %d go from %.6f",
                                   frame->source, std::chrono::duration<double>(begins.time_since_epoch()).count()));
    }
    // Decisions come oldest block first. With two blocks held and three decisions, the first two
    // go to the held blocks and the third to this one. With one decision, the older held block
    // leaves and this one joins the end, so a source's blocks keep their order.
    std::size_t next = 0;
    for (; next < decided.size() && !held.empty(); ++next) {
        Queue(*held.front().frame, decided[next], held.front().arrival);
        held.pop_front();
    }
    if (next < decided.size()) {
        Queue(*frame, decided[next], now);
    } else {
        // Held blocks outlive this call, so a copy is kept, along with the arrival time that it
        // would have had.
        held.push_back({frame->Clone(), now});
    }
    return 0;
}

// Turns one decision into commands: first the silence, if any, then a block for each part that was
// kept. A decision with neither queues nothing, which drops the block.
void COutputRecorder::Queue(const CqAudioFrame& frame, const PauseSpans::Kept& kept,
                            std::chrono::steady_clock::time_point arrival) {
    const auto& [silence, parts] = kept;
    const auto begins = frame.captured.value_or(frame.standsFor.value_or(arrival));
    if (os::IsDebugOutputEnabled() && (silence > 0 || (!parts.empty() && !IsWhole(parts, frame.frames)))) {
        TracePauseCut(frame, begins, silence, parts);
    }
    const auto queue = [&](std::unique_ptr<CqAudioFrame> part) {
        auto command = std::make_shared<CCmdProcessCapture>();
        // These are read before the move, which leaves part empty.
        command->source = part->source;
        command->reserved = part->reserved;
        command->frame = std::move(part);
        command->arrival = arrival;
        link_.commands.Push(std::move(command));
        link_.wakeUp.Release();
    };
    const std::chrono::nanoseconds perFrame = std::chrono::seconds(1) / std::max(frame.sampleRate, 1);
    if (silence > 0) {
        auto filler = std::make_unique<CqAudioFrame>(silence, frame.channels, frame.sampleRate, frame.source);
        filler->standsFor = begins - silence * perFrame;
        queue(std::move(filler));
    }
    for (const auto& [first, last, paused] : parts) {
        auto part = frame.Clone();
        part->paused = paused;
        // A part that spans the whole block goes out as the plain copy. Otherwise first and last
        // count frames, with last excluded, while samples are interleaved: in stereo, frames 100
        // to 300 are samples 200 to 600, and the part is 200 frames long.
        if (last - first != frame.frames) {
            const auto channels = static_cast<std::ptrdiff_t>(frame.channels);
            part->samples.assign(frame.samples.begin() + first * channels, frame.samples.begin() + last * channels);
            part->frames = last - first;
            for (auto* time : {&part->captured, &part->standsFor}) {
                if (*time) {
                    **time += first * perFrame;
                }
            }
        }
        queue(std::move(part));
    }
}

void COutputRecorder::CompleteParameters() {
    CArgOutput& p = parameters_;
    if (p.mode == OUTPUT_DEVICE_BOTH) {
        if (p.speakerDevice.empty()) {
            p.speakerDevice = kDefaultLoopbackKey;
        } else if (p.micDevice.empty()) {
            p.micDevice = kDefaultCaptureKey;
        }
        // A default key goes to the pump without a device id, even if one was set.
        if (p.speakerDevice == kDefaultLoopbackKey) {
            p.speakerDeviceId.clear();
        }
        if (p.micDevice == kDefaultCaptureKey) {
            p.micDeviceId.clear();
        }
    }
    if (!p.outputFolder.ends_with(L'/')) {
        p.outputFolder += L'/';
    }
}

bool COutputRecorder::StartSource(AudioSource source, CqDevKind kind, const std::wstring& device,
                                  const std::wstring& deviceId) {
    const std::lock_guard lock(sourcesMutex_);
    // The pump is in the map before it starts, so StopSources finds it even when Start fails. Its
    // sink is set beforehand as well, since blocks can come as soon as it runs.
    CqAudioRecoder& pump = *(sources_[source] = std::make_unique<CqAudioRecoder>());
    pump.SetDeviceKind(kind);
    pump.SetDeviceName(device);
    pump.SetDeviceId(deviceId);
    pump.SetSink(this, source);
    // So that a recording begins with its devices' formats. A source of a stalled server opens when it answers.
    return pump.Start(kDeviceOpenPatience) == 0;
}

void COutputRecorder::StopSources() {
    // Closing a device can take a moment, which the user interface shouldn't spend waiting for the lock.
    decltype(sources_) stopping;
    {
        const std::lock_guard lock(sourcesMutex_);
        stopping.swap(sources_);
    }
    for (auto& [source, pump] : stopping) {
        pump->Stop();
    }
    // Cleared only after every pump has stopped, or a late block could still be queued and end up
    // in the next recording, as Start() doesn't empty the queue.
    link_.commands.Clear();
    link_.state.SetState(0);
}

void COutputRecorder::RunOutputThread(CArgOutput parameters) {
    os::NameThisThread("output");
    OutputSession session(std::move(parameters), link_);
    std::wstring failure;
    // An exception that left the thread function would end the process, so its text becomes the
    // failure that is reported.
    try {
        failure = session.Run();
    } catch (const std::exception& error) {
        failure = Utf8ToWide(error.what());
    }
    link_.recordedMs = 0;
    link_.fileMs = 0;
    // The devices are closed and the state is 0 before the listener hears of the end. The
    // parameters come from the session because the local ones were moved into it.
    StopSources();
    Notify(session.GetParameters(), OUTPUT_CALL_FINISHED, failure);
}

} // namespace mivo
