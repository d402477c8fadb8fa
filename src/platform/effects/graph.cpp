/*
 * Takes sound from numbered inputs through converters and processors into one output FIFO. A
 * pushed block is converted to its input's working format, run through that input's chain, and
 * delivered to the output converter, by way of the mixer and its chain if the input has a pin.
 * Pushing works between a successful Start and Finish; reading goes on after that. The steps share
 * `block_`, which is cleared before each refill.
 */
#include "platform/effects/graph.h"

#include <algorithm>
#include <set>

namespace mivo::RAE {

std::optional<AEFormat> ProcessorChain::Open(const AEFormat& input) {
    // Each stage opens with the format that the one before it gives, and the first refusal ends
    // the loop. An empty chain returns the input format.
    std::optional format = input;
    for (auto stage = stages_.begin(); format && stage != stages_.end(); ++stage) {
        format = (*stage)->Open(*format);
    }
    return format;
}

void ProcessorChain::Process(Samples& samples) {
    for (Processor* stage : stages_) {
        stage->Process(samples);
    }
}

void ProcessorChain::Drain(Samples& samples) {
    Samples rest;
    // What earlier stages held back must still pass the later ones: with stages A and B, A's rest
    // goes through B before B adds its own. `rest` is kept apart because `samples` has already
    // been processed.
    for (Processor* stage : stages_) {
        stage->Process(rest);
        stage->Drain(rest);
    }
    samples.insert(samples.end(), rest.begin(), rest.end());
}

void Graph::Append(int input, Processor& processor) {
    // The first mention of a number creates its input. Processors appended once it has a pin go
    // behind the mixer, so the order of Append and Connect matters.
    Input& target = inputs_[input];
    (target.pin ? afterMixer_ : target.chain).Append(processor);
}

void Graph::Connect(int input, Mixer& mixer, int pin, const AEFormat& mixFormat) {
    if (!mixer_ || mixer_ == &mixer) {
        mixer_ = &mixer;
        mixFormat_ = mixFormat;
        inputs_[input].pin = pin;
    }
}

bool Graph::SetInputFormat(int input, const AEFormat& format) {
    // While the graph isn't running the format is just stored, and Start opens the input with it.
    if (!running_) {
        inputs_[input].format = format;
        return true;
    }
    const auto entry = inputs_.find(input);
    if (entry == inputs_.end()) {
        return false;
    }
    Input& target = entry->second;
    if (target.format == format && target.converter.IsOpen()) {
        return true;
    }
    // The old format's tail has to leave the chain before the chain is opened anew.
    CloseInput(target);
    target.format = format;
    return OpenInput(target);
}

bool Graph::Start(const AEFormat& output) {
    running_ = false;
    if (inputs_.empty()) {
        return true;
    }
    if (!IsWellJoined() || !output.IsComplete()) {
        return false;
    }
    outputFormat_ = output;
    outputConverter_ = {};
    output_.reset(av_audio_fifo_alloc(__aefmtToFFfmt(output.sampleFormat), output.channels, 1));
    // The mixer opens first, since Mixer::Open resets its pins, which OpenInput then opens.
    running_ = output_ && (!mixer_ || OpenMixer()) &&
               std::ranges::all_of(inputs_, [this](auto& entry) { return OpenInput(entry.second); });
    return running_;
}

int Graph::Push(int input, const std::uint8_t* const* planes, int count) {
    const auto entry = inputs_.find(input);
    if (!running_ || count <= 0 || entry == inputs_.end() || !entry->second.converter.IsOpen()) {
        return 0;
    }
    Input& target = entry->second;
    // Counted at the input's own rate, before conversion: 480 samples at 48000 Hz add 0.01 s.
    // NoteCapture hands this on as the position of the next push.
    target.pushedSeconds += static_cast<double>(count) / target.format.rate;
    block_.clear();
    target.converter.Convert(planes, count, block_);
    target.chain.Process(block_);
    Deliver(target);
    return count;
}

void Graph::NoteCapture(int input, double time, const os::SoundClock& clock, bool inLockstep, double paused) {
    const auto entry = inputs_.find(input);
    if (running_ && entry != inputs_.end() && entry->second.pin) {
        mixer_->NoteCapture(*entry->second.pin, time, entry->second.pushedSeconds, clock, inLockstep, paused);
    }
}

void Graph::NoteSilence(int input, double time) {
    const auto entry = inputs_.find(input);
    if (running_ && entry != inputs_.end() && entry->second.pin) {
        mixer_->NoteSilence(*entry->second.pin, time);
    }
}

void Graph::Finish() {
    if (!running_) {
        return;
    }
    running_ = false;
    // Tails move downstream in order: inputs, mixer, the mixer's chain, output converter. A later
    // stage drained too early would miss what the earlier ones release.
    for (auto& [number, input] : inputs_) {
        CloseInput(input);
    }
    if (mixer_) {
        block_.clear();
        mixer_->Drain(block_);
        afterMixer_.Process(block_);
        afterMixer_.Drain(block_);
        outputConverter_.Convert(block_, *output_);
    }
    outputConverter_.Drain(*output_);
}

int Graph::Available() const {
    return output_ ? av_audio_fifo_size(output_.get()) : 0;
}

int Graph::Read(std::uint8_t* const* planes, int count) {
    if (!output_ || count <= 0) {
        return 0;
    }
    return av_audio_fifo_read(output_.get(), reinterpret_cast<void**>(const_cast<std::uint8_t**>(planes)), count);
}

bool Graph::IsWellJoined() const {
    if (!mixer_) {
        return inputs_.size() == 1;
    }
    std::set<int> pins;
    return std::ranges::all_of(inputs_, [&](const auto& entry) {
        // A missing pin becomes -1 and fails the range check; a pin used twice fails the
        // insertion.
        const int pin = entry.second.pin.value_or(-1);
        return pin >= 0 && pin < Mixer::kPins && pins.insert(pin).second;
    });
}

bool Graph::OpenMixer() {
    // A mix format of 1 channel and rate 0 with a 48000 Hz stereo output gives a mono mix at 48000
    // Hz.
    const AEFormat format{AE_SMPL_FLT, mixFormat_.channels > 0 ? mixFormat_.channels : outputFormat_.channels,
                          mixFormat_.rate > 0 ? mixFormat_.rate : outputFormat_.rate};
    mixer_->Open(format);
    const std::optional<AEFormat> processed = afterMixer_.Open(format);
    return processed && outputConverter_.Open(*processed, outputFormat_);
}

bool Graph::OpenInput(Input& input) {
    input.converter = {};
    // An incomplete format is no failure: the input stays closed, and Push takes nothing from it,
    // until SetInputFormat completes it.
    if (!input.format.IsComplete()) {
        return true;
    }
    const std::optional<AEFormat> processed = input.chain.Open(WorkingFormat(input.format));
    if (!processed) {
        return false;
    }
    if (!input.pin) {
        outputConverter_.Drain(*output_);
    }
    // The input's converter opens last, because its being open marks the input as running for Push
    // and CloseInput.
    return (input.pin ? mixer_->OpenPin(*input.pin, *processed) : outputConverter_.Open(*processed, outputFormat_)) &&
           input.converter.Open(input.format, WorkingFormat(input.format));
}

void Graph::CloseInput(Input& input) {
    if (!input.converter.IsOpen()) {
        return;
    }
    input.converter = {}; // It keeps the rate, so it holds nothing back.
    block_.clear();
    input.chain.Drain(block_);
    Deliver(input);
}

void Graph::Deliver(const Input& input) {
    if (input.pin) {
        // The mixer replaces `block_` with what can be mixed now, which may be nothing while sound
        // waits for the other pin.
        mixer_->Process(*input.pin, block_);
        afterMixer_.Process(block_);
    }
    outputConverter_.Convert(block_, *output_);
}

} // namespace mivo::RAE
