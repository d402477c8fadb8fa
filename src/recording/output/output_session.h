#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "recording/output/arg_output.h"
#include "recording/output/audio_effect_chain.h"
#include "recording/output/ff_file_encode.h"
#include "recording/output/recorder_link.h"
#include "recording/output/source_alignment.h"

namespace mivo {

/// The output thread's side of one recording: runs the queued commands through the effect chain into files, until
/// a stop is requested or something fails.
class OutputSession {
public:
    OutputSession(CArgOutput parameters, RecorderLink& link);

    /// Reports each file to the receiver. Returns the user's text of what failed; empty after a clean stop.
    std::wstring Run();
    /// With the name of the last file and the number of closed files.
    const CArgOutput& GetParameters() const { return parameters_; }

private:
    void SetEncodeParams();
    int InitChain();
    void CollectFirstSound();
    void SleepUnlessStopped(std::chrono::milliseconds duration);
    std::wstring WriteFile();

    int FillFrame(const AVCodecContext& encoder, AVFrame& frame);
    /// Runs commands until a frame's worth of sound is ready or the input has ended.
    void GatherSound(const AVCodecContext& encoder);
    /// After a stop was asked: runs what is still to come, or ends the input.
    void GatherUntilStop();
    bool SourcesReachStop() const;
    void EndInput(int error);
    /// 0 to go on with the file, 1 to end it, or an error.
    int CheckSplitOrStop(const AVCodecContext& encoder);

    int RunCommand(const ICmd& command, const AVCodecContext& encoder);
    int ProcessCaptureCmd(const CCmdProcessCapture& command, const AVCodecContext& encoder);
    int ProcessSetVolumeCmd(const CCmdProcessSetVolume& command, const AVCodecContext& encoder);
    int ResetChain(const AVCodecContext& encoder);

    struct Source {
        CqAudioFrame format;
        double seconds = 0.0; ///< Given to the chain so far.
    };
    /// Of the take's length once a stop has fixed it, what the source has not given yet.
    double OwedAtStop(const Source& source) const;

    CArgOutput parameters_;
    RecorderLink& link_;
    CAudioEffectChain chain_;
    CqFFFileEncode encoder_;
    std::array<Source, CAudioEffectChain::kInputs> sources_;
    RAE::AEFormat outputFormat_;
    Commands commands_; ///< Taken from the queue and not yet run.
    struct StopAsked {
        std::chrono::steady_clock::time_point deadline; ///< For the sound that is still on its way.
        std::optional<double> seconds;                  ///< The length of the take, once it is known.
    };
    std::optional<StopAsked> stop_;
    bool inputEnded_ = false;
    int commandError_ = 0;
    int checkResult_ = 0; ///< What CheckSplitOrStop last said.
    bool splitting_ = false;
    std::int64_t fileSamples_ = 0;
};

/// Sends a notification to the parameters' receiver, if there is one. A message makes it a failure.
void Notify(const CArgOutput& parameters, OutputCallKind kind, const std::wstring& message = {},
            bool holdsSound = false);

} // namespace mivo
