/*
 * Runs captured sound through a graph of effects with a speaker and a microphone input, joined by
 * a mixer when both are in use. AddInput() comes first for each source, then InitMixer() starts
 * the graph, and after that blocks go in through Push() and finished samples come out through
 * Pull(). Reset() applies new parameters in between: it adjusts volumes in place if nothing else
 * changed, and otherwise builds a new graph. What the old one still held is converted to the new
 * format and kept in `carryOver_`, which Pull() empties first.
 */
#include "recording/output/audio_effect_chain.h"

#include <algorithm>
#include <utility>

namespace mivo {
namespace {

// Channels and rate come from the block, but the sample format is fixed at 16 bits.
RAE::AEFormat SourceFormat(const CqAudioFrame& format) {
    return {RAE::AE_SMPL_S16, format.channels, format.sampleRate};
}

const AEEffectList& EffectsOfInput(const CArgOutput& parameters, int input) {
    return input == CAudioEffectChain::kSpeakerInput ? parameters.speakerEffects : parameters.micEffects;
}

/// Gives running effects the volumes of a list. False when they differ from the list in anything else.
template <class Effects>
bool AdoptVolumes(const Effects& running, const AEEffectList& wanted, bool evenDisabled) {
    auto next = running.begin();
    for (const AEEffectItem& item : wanted) {
        if (!item.enabled && !evenDisabled) {
            continue;
        }
        // Both lists are walked in step, so an effect that was added, removed, switched or moved
        // shows up as a mismatch of types. Volumes ahead of the mismatch have been set by then.
        if (next == running.end() || next->first != item.type) {
            return false;
        }
        // May be null: Append() also records types for which no effect could be made.
        const RAE::EffectPtr& effect = (next++)->second;
        if (item.type == RAE::AE_EFFECT_VOLUME) {
            *effect->GetArg() = *item.args.Get();
        } else if (effect && *effect->GetArg() != *item.args.Get()) {
            return false;
        }
    }
    // Effects left over mean that the wanted list has become shorter.
    return next == running.end();
}

} // namespace

int CAudioEffectChain::AddInput(int input, const AEEffectList& effects, const CqAudioFrame& format) {
    if (!graph_ || input < 0 || input >= kInputs) {
        return -1;
    }
    // Filling the slot marks the input as used, even when its list of effects is empty.
    // InitMixer() and Reset() go by that mark.
    inputs_[input] = Append(input, effects, false, SourceFormat(format));
    return 0;
}

int CAudioEffectChain::InitMixer(const RAE::AEFormat& output, const AEEffectList& outputEffects,
                                 const CqAudioFrame& speakerFormat, const CqAudioFrame& micFormat) {
    if (!graph_) {
        return -1;
    }
    const SourceFormats formats{SourceFormat(speakerFormat), SourceFormat(micFormat)};
    // Set before JoinInputs(), which takes the format of the mixer and of the effects behind it
    // from here.
    output_ = output;
    if (inputs_[kSpeakerInput] && inputs_[kMicInput]) {
        JoinInputs(outputEffects, formats);
    }
    return DeclareFormats(formats) == 0 ? graph_->Build(RAE::kBuildStart) : -1;
}

int CAudioEffectChain::Reset(int frameSize, const RAE::AEFormat& output, const CArgOutput& parameters,
                             const CqAudioFrame& speakerFormat, const CqAudioFrame& micFormat) {
    if (!graph_) {
        return -1;
    }
    // With the same output and no change but volumes, the running graph stays. The source formats
    // are declared again, since they may have changed.
    if (output == output_ && UpdateVolumes(parameters)) {
        return DeclareFormats({SourceFormat(speakerFormat), SourceFormat(micFormat)});
    }
    // Must come before the graph is replaced and while `output_` still describes the old format,
    // because it drains the one and converts from the other.
    if (!CarryOver(frameSize, output)) {
        return -1;
    }
    graph_ = RAE::__gnrLinker();
    for (const int input : {kSpeakerInput, kMicInput}) {
        // The slots outlive the old graph and tell which inputs the new one needs; AddInput() then
        // refills them.
        if (inputs_[input]) {
            AddInput(input, EffectsOfInput(parameters, input), input == kSpeakerInput ? speakerFormat : micFormat);
        }
    }
    return InitMixer(output, parameters.outputEffects, speakerFormat, micFormat);
}

int CAudioEffectChain::Push(int input, const CqAudioFrame& block, int frames) {
    if (!graph_) {
        return 0;
    }
    using Seconds = std::chrono::duration<double>;
    // The time is noted ahead of the samples that it belongs to. A block with neither time is
    // pushed without a note.
    if (block.captured) {
        graph_->NoteCapture(input, Seconds(block.captured->time_since_epoch()).count(), block.clock,
                            block.clockInLockstep, Seconds(block.paused).count());
    } else if (block.standsFor) {
        graph_->NoteSilence(input, Seconds(block.standsFor->time_since_epoch()).count());
    }
    // One plane is handed over, so the channels must lie interleaved in the block.
    const auto* plane = reinterpret_cast<const std::uint8_t*>(block.samples.data());
    return graph_->Push(input, &plane, frames);
}

void CAudioEffectChain::Finish() {
    if (graph_) {
        graph_->Build(RAE::kBuildEndOfInput);
    }
}

int CAudioEffectChain::Available() const {
    // The counts can be added because the carried samples were already converted to the current
    // output format.
    return (graph_ ? graph_->Available() : 0) + (carryOver_ ? carryOver_->Available() : 0);
}

int CAudioEffectChain::Pull(AVFrame* frame, int count) {
    // All or nothing: a frame is filled completely or left alone.
    if (count <= 0 || Available() < count) {
        return 0;
    }
    const int carried = carryOver_ ? carryOver_->Read(frame->extended_data, count) : 0;
    if (carried == 0) {
        return graph_->Read(frame->extended_data, count);
    }
    // The graph's samples take a detour through a buffer, because they belong behind the carried
    // ones. For 1152 samples with 300 carried, 852 are read here and copied to position 300.
    RAE::SmplBuf rest(output_.channels, count, output_.sampleFormat);
    const int fresh = graph_->Read(rest.Planes(), count - carried);
    RAE::__CopySmplBuf(output_.channels, output_.sampleFormat, 0, fresh, rest.Planes(), carried, frame->extended_data);
    return count;
}

void CAudioEffectChain::Release() {
    inputs_ = {};
    outputEffects_.clear();
    RAE::__releaseLinker(graph_);
    RAE::__releaseLinker(carryOver_);
}

CAudioEffectChain::Effects CAudioEffectChain::Append(int input, const AEEffectList& effects, bool evenDisabled,
                                                     const RAE::AEFormat& format) {
    Effects appended;
    for (const AEEffectItem& item : effects) {
        if (!item.enabled && !evenDisabled) {
            continue;
        }
        const RAE::EffectPtr effect = RAE::__gnrEffect(item.type);
        if (effect) {
            effect->SetInput(0, format.channels, format.rate, format.sampleFormat);
            effect->GetArg()->CopyFrom(*item.args.Get());
            graph_->Append(input, effect);
        }
        // Recorded even without an effect, so that AdoptVolumes() can compare the entries one by
        // one with the list.
        appended.emplace_back(item.type, effect);
    }
    return appended;
}

void CAudioEffectChain::JoinInputs(const AEEffectList& outputEffects, const SourceFormats& formats) {
    const RAE::EffectPtr mixer = RAE::__gnrEffect(RAE::AE_EFFECT_MIXER);
    mixer->GetArg()->SetInt(RAE::kArgMixerRate, output_.rate);
    mixer->GetArg()->SetInt(RAE::kArgMixerChannels, output_.channels);
    mixer->GetArg()->SetInt(RAE::kArgMixerFormat, output_.sampleFormat);
    for (const int input : {kSpeakerInput, kMicInput}) {
        mixer->SetInput(input, formats[input].channels, formats[input].rate, formats[input].sampleFormat);
        graph_->Connect(input, mixer, input);
    }
    // Once the inputs are connected, what is appended to the speaker's input follows the mixer and
    // so acts on the mix. Disabled effects are included, and UpdateVolumes() has to count them
    // too.
    outputEffects_ = Append(kSpeakerInput, outputEffects, true, output_);
}

int CAudioEffectChain::DeclareFormats(const SourceFormats& formats) {
    for (const int input : {kSpeakerInput, kMicInput}) {
        // An unused input is skipped, whatever its format says.
        if (inputs_[input] && graph_->SetFormat(input, formats[input], output_) != 0) {
            return -1;
        }
    }
    return 0;
}

bool CAudioEffectChain::UpdateVolumes(const CArgOutput& parameters) {
    for (const int input : {kSpeakerInput, kMicInput}) {
        // The last argument must match the one that Append() was given for the same list: false
        // for the inputs, true behind the mixer.
        if (inputs_[input] && !AdoptVolumes(*inputs_[input], EffectsOfInput(parameters, input), false)) {
            return false;
        }
    }
    const bool mixing = inputs_[kSpeakerInput] && inputs_[kMicInput];
    // With a single input the output effects aren't in the graph, so changes to them don't call
    // for a new one.
    return !mixing || AdoptVolumes(outputEffects_, parameters.outputEffects, true);
}

bool CAudioEffectChain::CarryOver(int batchSize, const RAE::AEFormat& output) {
    // Ends the old graph's input, so that what its effects still hold back is counted and read
    // below.
    Finish();
    if (Available() == 0) {
        return true;
    }
    RAE::LinkerPtr converted = RAE::__gnrLinker();
    if (converted->SetFormat(0, output_, output) != 0 || converted->Build(RAE::kBuildStart) != 0) {
        return false;
    }
    // At least one sample, or the loop below would make no progress with a batch size of 0.
    RAE::SmplBuf batch(output_.channels, std::max(batchSize, 1), output_.sampleFormat);
    // Older sound goes first: after two resets in a row, `carryOver_` may still hold samples that
    // precede those of the graph.
    for (RAE::IAELinker* held : {carryOver_.get(), graph_.get()}) {
        while (held && held->Available() > 0) {
            converted->Push(0, batch.Planes(), held->Read(batch.Planes(), batch.Capacity()));
        }
    }
    converted->Build(RAE::kBuildEndOfInput);
    // Replaced only now, because the loop above reads the previous one.
    carryOver_ = std::move(converted);
    return true;
}

} // namespace mivo
