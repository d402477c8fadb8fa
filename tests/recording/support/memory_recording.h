#pragma once

#include <array>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "platform/os/sound_clock.h"
#include "recording/output/arg_output.h"
#include "recording/output/recorder_link.h"
#include "support/sound.h"
#include "support/temp_dir.h"

namespace mivo::test {

/// The output side of a recording, with the caller in the place of the devices, so it runs as fast as it can.
class MemoryRecording {
public:
    explicit MemoryRecording(const CArgOutput& parameters);
    ~MemoryRecording();

    /// Queues sound in frames of 10 ms, staying at most some seconds ahead of the output thread.
    void Feed(AudioSource source, const Sound& sound);
    /// Feeds both sources side by side, as devices do, with the time at which each frame was captured. Those times
    /// come a little late, by up to 20 ms that vary from frame to frame. The microphone's clock runs fast by `drift`, a
    /// fraction, and its sound is delivered `micLag` seconds after the system sound's, the rest at the end, with times
    /// that are as much later. Both go on where the last call left them, which is the same moment for both. A sound
    /// that is shorter than `seconds` is repeated; its length must be a multiple of 10 ms.
    void FeedBoth(const Sound& speaker, const Sound& mic, double seconds, double drift = 0, double micLag = 0);
    void SetVolume(AudioSource source, float ratio);
    /// Names the clocks that the devices keep, as the server shows them, for the frames that FeedBoth() gives from now
    /// on. Empty: not known, as before the first call.
    void SetClocks(os::SoundClock speaker, os::SoundClock mic) { clocks_ = {std::move(mic), std::move(speaker)}; }
    /// From now on the microphone's capture times in FeedBoth() come later by this fraction of the time since the
    /// recording began, while its sound keeps its rate: a latency that grows, as it seems to while meters come and go.
    void GrowMicLatency(double fraction) { micLatencyGrowth_ = fraction; }
    /// Of the sound that has reached the effects.
    std::int64_t RecordedMs() const { return link_.recordedMs; }
    /// Marks the recording paused, as the recorder does. What is fed from now on still counts: the recorder leaves out
    /// what was captured in a pause before it reaches the output side.
    void Pause() { link_.state.AddState(RECORDER_PAUSED); }
    /// Asks for a stop and goes on at once; sound can still be fed.
    void AskStop();
    /// Returns the text of the failure, if there was one.
    std::wstring Stop();

private:
    /// At most `most` frames of sound from `firstFrame` on.
    void FeedFrame(AudioSource source, const Sound& sound, std::size_t firstFrame, int most,
                   std::optional<double> captured = std::nullopt);

    RecorderLink link_;
    std::array<double, 2> fedSeconds_{};
    std::array<os::SoundClock, 2> clocks_; ///< By source.
    double micLatencyGrowth_ = 0;
    /// Where the devices' clocks stand, in seconds since the recording began.
    double speakerTime_ = 0;
    double micTime_ = 0;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
    std::future<std::wstring> outcome_;
};

/// Parameters for "take" in a folder, at 48000 Hz and the format's default quality, with a volume effect per source.
CArgOutput TakeParameters(const TempDir& folder, OutputDeviceMode mode, FormatId format);

/// Gives a source an enabled effect with one argument.
void AddEffect(CArgOutput& parameters, AudioSource source, int type, std::string_view key, float value);

} // namespace mivo::test
