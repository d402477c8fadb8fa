#pragma once

#include <map>

#include "platform/effects/converter.h"
#include "platform/effects/mixer.h"

namespace mivo::RAE {

/// Processors that run one after the other. It doesn't own them.
class ProcessorChain final : public Processor {
public:
    void Append(Processor& processor) { stages_.push_back(&processor); }

    std::optional<AEFormat> Open(const AEFormat& input) override;
    void Process(Samples& samples) override;
    void Drain(Samples& samples) override;

private:
    std::vector<Processor*> stages_;
};

/// The flow of sound behind both a linker and an effect that runs alone:
/// input -> its processors -> [mixer -> the mixer's processors] -> output.
/// The processors and the mixer must outlive it.
class Graph {
public:
    void Append(int input, Processor& processor);
    /// `mixFormat` may leave channels or rate at 0 for those of the output.
    void Connect(int input, Mixer& mixer, int pin, const AEFormat& mixFormat);
    bool SetInputFormat(int input, const AEFormat& format);

    /// Fails for inputs that don't come together in one mixer, and for formats that a processor can't work in.
    bool Start(const AEFormat& output);
    int Push(int input, const std::uint8_t* const* planes, int count);
    /// The sound that is pushed into an input next was captured from `time` on, in seconds of the monotonic clock,
    /// after the take had been paused for `paused` seconds.
    void NoteCapture(int input, double time, const os::SoundClock& clock, bool inLockstep, double paused);
    /// What is pushed into an input next is silence that stands for its sound from `time` on.
    void NoteSilence(int input, double time);
    /// Moves all that is held back to the output. Nothing can be pushed afterwards.
    void Finish();

    int Available() const;
    int Read(std::uint8_t* const* planes, int count);

private:
    struct Input {
        AEFormat format;
        Converter converter; ///< To the working format; open while the input runs.
        ProcessorChain chain;
        std::optional<int> pin;
        double pushedSeconds = 0.0;
    };

    bool IsWellJoined() const;
    bool OpenMixer();
    bool OpenInput(Input& input);
    void CloseInput(Input& input);
    /// Takes `block_` from an input's processors to the output.
    void Deliver(const Input& input);

    std::map<int, Input> inputs_;
    Mixer* mixer_ = nullptr;
    AEFormat mixFormat_;
    ProcessorChain afterMixer_;
    AEFormat outputFormat_;
    Converter outputConverter_;
    AudioFifoPtr output_;
    Samples block_;
    bool running_ = false;
};

} // namespace mivo::RAE
