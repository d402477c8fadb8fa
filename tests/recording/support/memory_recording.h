#pragma once

#include <array>
#include <future>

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
    /// Feeds both sources side by side. The microphone's clock runs fast by `drift`, a fraction. A sound that is
    /// shorter than `seconds` is repeated; its length must be a multiple of 10 ms.
    void FeedBoth(const Sound& speaker, const Sound& mic, double seconds, double drift = 0);
    void SetVolume(AudioSource source, float ratio);
    /// Of the sound that has reached the effects.
    std::int64_t RecordedMs() const { return link_.recordedMs; }
    /// Asks for a stop and goes on at once; sound can still be fed.
    void AskStop();
    /// Returns the text of the failure, if there was one.
    std::wstring Stop();

private:
    void FeedFrame(AudioSource source, const Sound& sound, std::size_t firstFrame);

    RecorderLink link_;
    std::array<double, 2> fedSeconds_{};
    std::future<std::wstring> outcome_;
};

/// Parameters for "take" in a folder, at 48000 Hz and the format's default quality, with a volume effect per source.
CArgOutput TakeParameters(const TempDir& folder, OutputDeviceMode mode, FormatId format);

/// Gives a source an enabled effect with one argument.
void AddEffect(CArgOutput& parameters, AudioSource source, int type, std::string_view key, float value);

} // namespace mivo::test
