#include "media/convert/hooks/up_end_hook.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace mivo {
namespace {

constexpr std::int64_t kWindowLength = 5 * std::int64_t{AV_TIME_BASE};
constexpr std::size_t kLargestWindowBytes = 0x40000000;
/// After a seek an audio decoder lacks what earlier packets would have told it. What it makes in this time, in
/// seconds, is left to the next window.
constexpr double kAudioWarmUp = 0.5;
constexpr int kSeekAttempts = 10;
constexpr std::chrono::milliseconds kSeekPause{100};

void Redirect(StateMachine& machine, State last, State next) {
    machine.lastState = last;
    machine.nextState = next;
}

bool IsTurn(const StateMachine& machine, State last, State next) {
    return machine.lastState == last && machine.nextState == next;
}

void FlushDecoders(const StateMachine& machine) {
    for (const MCStreamPath& path : machine.paths) {
        if (path.decoder) {
            path.decoder->FlushDecoder();
        }
    }
}

bool Seek(MCDeMuxerBase& demuxer, std::int64_t time) {
    for (int attempt = 1; demuxer.SeekStream(-1, time, false) < 0; ++attempt) {
        if (attempt == kSeekAttempts) {
            return false;
        }
        std::this_thread::sleep_for(kSeekPause);
    }
    return true;
}

} // namespace

void UpEndHook::Steer(StateMachine& machine) {
    if (machine.nextState == State::Init) {
        machine.options.allowStreamCopy = false;
        machine.options.shiftToZero = false;
        // Their times would be those of the forward film.
        machine.options.keepSubtitles = false;
    }
    if (IsTurn(machine, State::Convert, State::EnCode) &&
        IsDue(writeCountdown_, machine.options.progressInterval - 1)) {
        ReportWritten(machine, machine.frame->pts, machine.Current().encoder->Context()->time_base);
    }
    if (finished_) {
        return;
    }
    if (IsTurn(machine, State::DeCode, State::Convert)) {
        Collect(machine);
    }
    if (machine.nextState == State::Flush) {
        DrainDecoders(machine);
    }
    if (machine.nextState == State::DeCode && std::ranges::all_of(tracks_, &Track::done)) {
        HandOn(machine);
    }
    if (IsTurn(machine, State::Init, State::DeMux)) {
        StartWindow(machine);
    }
}

void UpEndHook::StartWindow(StateMachine& machine) {
    // Without a duration the first window is the whole source.
    const bool isFirst = !seekTime_;
    seekTime_ = seekTime_.value_or(av_sat_add64(machine.startTime, machine.Duration())) - kWindowLength;
    windowAtStart_ = *seekTime_ <= machine.startTime;
    drainCursor_ = -1;
    for (const AVMediaType kind : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        const MCStreamPath& path = machine.paths[kind];
        Track& track = tracks_[kind];
        track.windowEnd = track.earliest;
        track.first.reset();
        track.done = path.output == nullptr || IsCover(path.input) || path.IsFullCover();
    }
    FlushDecoders(machine);
    if (!(isFirst && windowAtStart_) && !Seek(machine.demuxer, *seekTime_)) {
        Redirect(machine, State::Init, State::Error);
    }
}

void UpEndHook::Collect(StateMachine& machine) {
    AVFrame& frame = *machine.frame;
    Track& track = tracks_.at(machine.currentKind);
    const bool isAudio = machine.currentKind == AVMEDIA_TYPE_AUDIO;
    int result = 0;
    track.done = track.done || frame.pts >= track.windowEnd;
    if (!track.done && frame.pts != AV_NOPTS_VALUE &&
        (!isAudio || FitAudio(track, frame, machine.Audio().input->time_base))) {
        track.earliest = std::min(track.earliest, frame.pts);
        result = track.frames.Push(frame);
    }
    av_frame_unref(&frame);
    if (result >= 0 && track.frames.Bytes() > kLargestWindowBytes) {
        result = AVERROR(ENOMEM);
    }
    if (result < 0) {
        machine.error.SetError(result, "UpEndHook::StatePrepare");
        Redirect(machine, State::Error, State::End);
    } else {
        Redirect(machine, State::Convert, State::DeCode);
    }
}

/// False for a frame that is left to the next window. Cuts off what the window before has had already: the packets
/// of plain PCM begin wherever a seek lands.
bool UpEndHook::FitAudio(Track& track, AVFrame& frame, AVRational sourceTimeBase) const {
    track.first = track.first.value_or(frame.pts);
    if (!windowAtStart_ && static_cast<double>(frame.pts - *track.first) < kAudioWarmUp * frame.sample_rate) {
        return false;
    }
    // Where times are coarser than samples, frames only seem to overlap.
    const std::int64_t tick = av_rescale_q_rnd(1, sourceTimeBase, {1, frame.sample_rate}, AV_ROUND_UP);
    const std::int64_t room = av_sat_sub64(track.windowEnd, frame.pts);
    if (room < frame.nb_samples - (tick > 1 ? 2 * tick : 0)) {
        frame.nb_samples = static_cast<int>(room);
    }
    return true;
}

/// The source has ended, but the conversion hasn't: the decoders give up their last frames to the window.
void UpEndHook::DrainDecoders(StateMachine& machine) {
    if (!machine.SelectNextToDrain(drainCursor_)) {
        for (Track& track : tracks_) {
            track.done = true;
        }
    }
    Redirect(machine, State::Flush, State::DeCode);
}

void UpEndHook::HandOn(StateMachine& machine) {
    for (const AVMediaType kind : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        if (tracks_[kind].frames.Pop(*machine.frame) == 0) {
            machine.currentKind = kind;
            Redirect(machine, State::DeCode, State::Convert);
            return;
        }
    }
    finished_ = windowAtStart_;
    if (finished_) {
        // What the decoders still hold lies beyond the window's end and has been handed on.
        FlushDecoders(machine);
        Redirect(machine, State::DeMux, State::Flush);
    } else {
        Redirect(machine, State::Init, State::DeMux);
    }
}

} // namespace mivo
