/*
 * Records which effects belong to which inputs, attaches them to a graph in a single build, and
 * then passes sound through it as planes or as FFmpeg frames. The output format is settled before
 * the build. Building again with kBuildEndOfInput flushes the graph, after which the remaining
 * sound can still be read. Frames use the same Push and Read as planes, with times counted in
 * output samples.
 */
#include <utility>

#include "platform/effects/effect.h"

namespace mivo::RAE {
namespace {

/// Both kinds of graph: the plain one is this without its frame operations.
class Linker final : public IAELinkerFfmpeg {
public:
    void Connect(int input, EffectPtr mixer, int pin) override {
        if (mixer) {
            // The graph keeps plain pointers, so the link's shared ownership keeps the effect
            // alive for it.
            links_.push_back({input, pin, std::static_pointer_cast<Effect>(mixer)});
        }
    }

    void Append(int input, EffectPtr effect) override { Connect(input, std::move(effect), 0); }

    int SetFormat(int input, const AEFormat& inputFormat, const AEFormat& outputFormat) override {
        if (!built_) {
            outputFormat_ = outputFormat;
        }
        // Once built, a different output format is refused before the input's format is touched.
        return outputFormat == outputFormat_ && graph_.SetInputFormat(input, inputFormat) ? 0 : -1;
    }

    int Push(int input, const std::uint8_t* const* planes, int count) override {
        return graph_.Push(input, planes, count);
    }

    void NoteCapture(int input, double time, const os::SoundClock& clock, bool inLockstep, double paused) override {
        graph_.NoteCapture(input, time, clock, inLockstep, paused);
    }

    void NoteSilence(int input, double time) override { graph_.NoteSilence(input, time); }

    int Available() const override { return graph_.Available(); }

    int Read(std::uint8_t* const* planes, int count) override { return graph_.Read(planes, count); }

    int Build(int mode) override {
        if (mode == kBuildEndOfInput) {
            graph_.Finish();
            ended_ = true;
            return 0;
        }
        // Marked as built even if Start then fails, so no second build can attach the effects
        // twice.
        if (std::exchange(built_, true)) {
            return -1;
        }
        for (const Link& link : links_) {
            link.effect->AttachTo(graph_, link.input, link.pin);
        }
        return graph_.Start(outputFormat_) ? 0 : -1;
    }

    int PushFrame(int input, const AVFrame* frame) override {
        // The format is set from each frame, so a change in mid-stream reopens the input; an
        // unchanged one costs only a comparison.
        if (!frame || !built_ || !graph_.SetInputFormat(input, FormatOf(*frame))) {
            return 0;
        }
        const int taken = Push(input, frame->extended_data, frame->nb_samples);
        if (taken > 0 && !nextTime_) {
            // Only the first frame taken sets the time: a pts of 4410 at 44100 Hz becomes 4800 at
            // 48000 Hz. Later times follow from the samples read.
            nextTime_ =
                frame->pts == AV_NOPTS_VALUE ? 0 : av_rescale(frame->pts, outputFormat_.rate, frame->sample_rate);
        }
        return taken;
    }

    FramePtr TakeFrame(int count, bool allowShort) override {
        // With 300 samples left and a count of 1024, this gives nothing until the input has ended,
        // and then a frame of 300 if short ones are allowed.
        if (count <= 0 || Available() < (allowShort && ended_ ? 1 : count)) {
            return nullptr;
        }
        const AVSampleFormat format = __aefmtToFFfmt(outputFormat_.sampleFormat);
        FramePtr frame = MakeAudioFrame(format, outputFormat_.channels, outputFormat_.rate, count);
        if (!frame) {
            return nullptr;
        }
        const int real = Read(frame->extended_data, count);
        // The frame is allocated for the full count, so the part beyond the real samples is
        // silenced before the frame is shortened.
        av_samples_set_silence(frame->extended_data, real, count - real, outputFormat_.channels, format);
        frame->nb_samples = real;
        frame->pts = nextTime_.value_or(0);
        nextTime_ = frame->pts + real;
        return frame;
    }

private:
    struct Link {
        int input;
        int pin;
        std::shared_ptr<Effect> effect;
    };

    std::vector<Link> links_; ///< Attached when the graph is built, so arguments may be set until then.
    // Declared after `links_`, so it is destroyed before the effects are released.
    Graph graph_;
    AEFormat outputFormat_;
    std::optional<std::int64_t> nextTime_;
    bool built_ = false;
    bool ended_ = false;
};

} // namespace

LinkerPtr __gnrLinker() {
    return std::make_unique<Linker>();
}

LinkerFfmpegPtr __gnrLinkerFfmpeg() {
    return std::make_unique<Linker>();
}

// Leaves the caller's pointer null, so a second release does nothing.
void __releaseLinker(LinkerPtr& linker) {
    linker.reset();
}

void __releaseLinker(LinkerFfmpegPtr& linker) {
    linker.reset();
}

} // namespace mivo::RAE
