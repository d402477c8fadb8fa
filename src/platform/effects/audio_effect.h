#pragma once

// The effect library: single effects, and graphs that run inputs through effects into one output.
// An effect or a graph is used by one thread at a time. Running out of memory throws std::bad_alloc.

#include <cstdint>
#include <memory>

#include "platform/effects/effect_args.h"
#include "platform/effects/sample_buffer.h"
#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/os/sound_clock.h"

namespace mivo::RAE {

/// One effect. Put it into a graph, or run it alone: set its pins and arguments, start it, then push and take. It
/// puts out the format of pin 0, unless its arguments name another.
class IAEEffect {
public:
    virtual ~IAEEffect() = default;

    /// Returns the count taken: all, or 0 when the effect isn't running.
    virtual int Push(int pin, const std::uint8_t* const* planes, int count) = 0;
    /// Takes up to `count` processed samples and returns their number.
    virtual int Take(std::uint8_t* const* planes, int count) = 0;
    /// Starts the effect, or stops it, after which all that it held back can be taken. Returns 0 or -1.
    virtual int Start(bool start) = 0;
    /// Only the mixer has a pin 1. In a graph, a pin takes the format of what precedes it.
    virtual void SetInput(int pin, int channels, int rate, AESmplFmt format) = 0;
    virtual IAEArg* GetArg() = 0;
};

using EffectPtr = std::shared_ptr<IAEEffect>;

/// Arguments of IAELinker::Build.
inline constexpr int kBuildStart = 1;
inline constexpr int kBuildEndOfInput = 0;

/// A graph: one input, or two that are joined by a mixer.
class IAELinker {
public:
    virtual ~IAELinker() = default;

    /// Leads what an input's effects put out into a pin of a mixer. Effects appended to the input afterwards follow
    /// the mixer.
    virtual void Connect(int input, EffectPtr mixer, int pin) = 0;
    virtual void Append(int input, EffectPtr effect) = 0;
    /// Declares an input's format and the output's. An input whose format is incomplete takes no samples yet.
    /// In a built graph the output's format stays, but an input's may change without loss; that returns -1 when an
    /// effect can't work in the new format.
    virtual int SetFormat(int input, const AEFormat& inputFormat, const AEFormat& outputFormat) = 0;
    /// Returns the count taken: all, or 0 when the input isn't running.
    virtual int Push(int input, const std::uint8_t* const* planes, int count) = 0;
    /// The samples that are pushed into an input next were captured from `time` on, in seconds of the monotonic clock,
    /// by a device that keeps `clock` as its server shows it. A mixer keeps its inputs in step by these times, and
    /// leaves them alone without them; inputs shown on one clock keep one rate by the server's account. Where
    /// `inLockstep`, the server hands that clock's sound to all its streams at once. The take had been paused for
    /// `paused` seconds before them, whose sound was cut: the time less that is their moment in the take.
    virtual void NoteCapture(int input, double time, const os::SoundClock& clock, bool inLockstep, double paused) = 0;
    /// The samples that are pushed into an input next are silence that stands for its device's sound from `time` on,
    /// which the device never gave. A mixer puts an input that comes back after it was given up by these times too.
    virtual void NoteSilence(int input, double time) = 0;
    virtual int Available() const = 0;
    /// Reads up to `count` output samples and returns their number.
    virtual int Read(std::uint8_t* const* planes, int count) = 0;
    /// kBuildStart starts the graph. kBuildEndOfInput moves all that it holds back to the output. Returns 0 or -1.
    virtual int Build(int mode) = 0;
};

/// A graph that takes and gives FFmpeg frames.
class IAELinkerFfmpeg : public IAELinker {
public:
    /// Copies a frame's samples into an input, whose format follows the frame's. Returns the count taken.
    virtual int PushFrame(int input, const AVFrame* frame) = 0;
    /// A frame of `count` samples, or null when fewer are ready. With `allowShort`, what remains after the end of the
    /// input is given too: its buffers hold `count` samples, padded with silence, and nb_samples counts the real ones.
    /// Times are in samples of the output and run on from the time of the first frame pushed, which is in samples of
    /// that frame's rate.
    virtual FramePtr TakeFrame(int count, bool allowShort) = 0;
};

using LinkerPtr = std::unique_ptr<IAELinker>;
using LinkerFfmpegPtr = std::unique_ptr<IAELinkerFfmpeg>;

// NOLINTBEGIN(bugprone-reserved-identifier): the names by which the library is known to its callers.
/// Makes an effect of an AEEffectType; null for an unknown type.
EffectPtr __gnrEffect(int type);
LinkerPtr __gnrLinker();
LinkerFfmpegPtr __gnrLinkerFfmpeg();

// These let go of an object ahead of its owner.
void __releaseEffect(EffectPtr& effect);
void __releaseLinker(LinkerPtr& linker);
void __releaseLinker(LinkerFfmpegPtr& linker);
// NOLINTEND(bugprone-reserved-identifier)

} // namespace mivo::RAE
