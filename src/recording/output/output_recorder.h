#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/data/logger.h"
#include "recording/capture/audio_recoder.h"
#include "recording/output/arg_output.h"
#include "recording/output/pause_spans.h"
#include "recording/output/recorder_link.h"

namespace mivo {

/// Records from the devices into files, one recording at a time, and reports to the parameters' receiver.
///
/// One thread controls it. Each source's pump thread queues captured frames, and an output thread runs them through
/// the effects into the files.
class COutputRecorder : public IProcessCapture, public CLogger {
public:
    COutputRecorder() = default;
    ~COutputRecorder() override;

    /// Takes effect at the next start.
    void SetArgOutput(const CArgOutput& parameters) { parameters_ = parameters; }
    const CArgOutput& GetArgOutput() const { return parameters_; }

    /// Ends a running recording first. False, after OUTPUT_CALL_FINISHED, when a source can't be started.
    bool Start();
    /// Returns when all that was captured is in the file, the file is closed and the receiver has been told.
    void Stop();
    /// The devices go on capturing during a pause, and the sound that they capture until the resume is dropped.
    void Pause();
    void Resume();
    /// True when all the given RecorderState bits are set.
    bool IsState(int bits) const { return link_.state.HasState(bits); }
    /// Milliseconds recorded since the start, in all files; 0 when no recording runs.
    std::int64_t GetRecordTime() const { return link_.recordedMs; }
    /// Milliseconds in the file being written, which a split starts from 0 again; 0 when no recording runs.
    std::int64_t GetFileRecordTime() const { return link_.fileMs; }

    /// `source` is an AudioSource. Changes the source's volume effect, if it has one, for this recording.
    void SetVolume(int source, float ratio);
    /// True when the source is being recorded and its device has at most two channels.
    bool IsSourceChannelsSupported(int source) const;

    int OnProcessCapture(const CqAudioFrame* frame) override;

private:
    void CompleteParameters();
    bool StartSource(AudioSource source, CqDevKind kind, const std::wstring& device, const std::wstring& deviceId);
    void StopSources();
    void RunOutputThread(CArgOutput parameters);
    /// Called on a source's pump thread: puts what stays of a frame in the queue.
    void Queue(const CqAudioFrame& frame, const PauseSpans::Kept& kept, std::chrono::steady_clock::time_point arrival);

    /// A frame whose fate the pauses don't know yet.
    struct HeldFrame {
        std::unique_ptr<CqAudioFrame> frame;
        std::chrono::steady_clock::time_point arrival;
    };

    CArgOutput parameters_;
    RecorderLink link_;
    PauseSpans pauses_;
    std::array<std::deque<HeldFrame>, 2> heldBack_; ///< By source, the earliest first.
    mutable std::mutex sourcesMutex_;
    std::map<int, std::unique_ptr<CqAudioRecoder>> sources_;
    std::thread outputThread_;
};

} // namespace mivo
