#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/effects/audio_effect.h"
#include "recording/capture/audio_frame.h"
#include "recording/output/arg_output.h"

namespace mivo {

/// Turns the captured 16-bit sound of one or two sources into the samples that the encoder wants: each source through
/// its own effects, and with two sources through a mixer and the output effects. For one thread.
///
/// A source's format is given as a frame, of which only channels and rate count. Both are 0 until it is known.
class CAudioEffectChain {
public:
    static constexpr int kSpeakerInput = 0;
    static constexpr int kMicInput = 1;
    static constexpr int kInputs = 2;

    /// Adds an input with the enabled effects of a list. Returns 0 or -1.
    int AddInput(int input, const AEEffectList& effects, const CqAudioFrame& format);
    /// Joins the inputs that were added and starts the chain. Output effects apply whether enabled or not.
    /// Returns 0 on success.
    int InitMixer(const RAE::AEFormat& output, const AEEffectList& outputEffects, const CqAudioFrame& speakerFormat,
                  const CqAudioFrame& micFormat);
    /// Brings the chain up to date with formats and effects, and loses no sound. Returns 0 or -1.
    ///
    /// A new volume or source format is applied to the running graph, so the sound goes on without a seam and the
    /// sources stay in step. Anything else makes a new graph, whose output follows all that the old one held.
    int Reset(int frameSize, const RAE::AEFormat& output, const CArgOutput& parameters,
              const CqAudioFrame& speakerFormat, const CqAudioFrame& micFormat);

    /// Takes the first `frames` of a block, by when it was captured, by which clock and after which pauses, or by the
    /// moment that its silence stands for. Returns the number taken.
    int Push(int input, const CqAudioFrame& block, int frames);
    /// After the last push: makes available what the effects and the mixer hold back.
    void Finish();
    int Available() const;
    /// Fills the first `count` samples of a frame in the output format. Returns `count`, or 0 when fewer are available.
    int Pull(AVFrame* frame, int count);

    void Release();

private:
    using SourceFormats = std::array<RAE::AEFormat, kInputs>;
    /// The running effects, each with its type; null for a type that the library lacks.
    using Effects = std::vector<std::pair<int, RAE::EffectPtr>>;

    Effects Append(int input, const AEEffectList& effects, bool evenDisabled, const RAE::AEFormat& format);
    void JoinInputs(const AEEffectList& outputEffects, const SourceFormats& formats);
    int DeclareFormats(const SourceFormats& formats);
    bool UpdateVolumes(const CArgOutput& parameters);
    bool CarryOver(int batchSize, const RAE::AEFormat& output);

    RAE::LinkerPtr graph_ = RAE::__gnrLinker();
    /// What earlier graphs still held, in the output format: a graph without effects whose input has ended.
    RAE::LinkerPtr carryOver_;
    std::array<std::optional<Effects>, kInputs> inputs_;
    Effects outputEffects_;
    RAE::AEFormat output_;
};

} // namespace mivo
