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

/// In the time base of the video stream.
std::int64_t PictureLength(StateMachine& machine, const AVFrame& picture) {
    AVStream& video = *machine.Video().input;
    return picture.pkt_duration > 0
               ? picture.pkt_duration
               : av_rescale_q(1, av_inv_q(SourceFrameRate(*machine.demuxer.Context(), video)), video.time_base);
}

/// Where a subtitle is on screen, in microseconds.
std::int64_t ShownFrom(const Subtitle& subtitle) {
    return subtitle->pts + av_rescale_q(subtitle->start_display_time, kMilliseconds, kMicroseconds);
}

std::int64_t ShownUntil(const Subtitle& subtitle) {
    return ShownFrom(subtitle) + av_rescale_q(subtitle.Milliseconds(), kMilliseconds, kMicroseconds);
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
    }
    if (IsTurn(machine, State::Convert, State::EnCode) &&
        IsDue(writeCountdown_, machine.options.progressInterval - 1)) {
        ReportWritten(machine, machine.frame->pts, machine.Current().encoder->Context()->time_base);
    }
    if (finished_) {
        return;
    }
    if (drainingImages_ && IsTurn(machine, State::Convert, State::Flush)) {
        RestartImageConverter(machine);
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
    if (isFirst) {
        if (const int result = ReadSubtitles(machine); result < 0) {
            machine.error.SetError(result, "UpEndHook::StatePrepare");
            Redirect(machine, State::Init, State::Error);
            return;
        }
    }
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
    if (machine.currentKind != AVMEDIA_TYPE_VIDEO && machine.currentKind != AVMEDIA_TYPE_AUDIO) {
        // The subtitles were read beforehand.
        av_frame_unref(&frame);
        Redirect(machine, State::Convert, State::DeCode);
        return;
    }
    Track& track = tracks_.at(machine.currentKind);
    const bool isAudio = machine.currentKind == AVMEDIA_TYPE_AUDIO;
    int result = 0;
    track.done = track.done || frame.pts >= track.windowEnd;
    if (!track.done && frame.pts != AV_NOPTS_VALUE &&
        (!isAudio || FitAudio(track, frame, machine.Audio().input->time_base))) {
        track.earliest = std::min(track.earliest, frame.pts);
        track.timeBase = isAudio ? AVRational{1, frame.sample_rate} : machine.Video().input->time_base;
        const std::int64_t length = isAudio ? frame.nb_samples : PictureLength(machine, frame);
        track.end = std::max(track.end, av_sat_add64(frame.pts, length));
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
    if (HandOnSubtitle(machine)) {
        return;
    }
    for (const AVMediaType kind : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        if (tracks_[kind].frames.Pop(*machine.frame) == 0) {
            machine.currentKind = kind;
            Redirect(machine, State::DeCode, State::Convert);
            return;
        }
    }
    EndWindow(machine);
}

void UpEndHook::EndWindow(StateMachine& machine) {
    finished_ = windowAtStart_;
    if (finished_) {
        // What the decoders still hold lies beyond the window's end and has been handed on.
        FlushDecoders(machine);
        Redirect(machine, State::DeMux, State::Flush);
        return;
    }
    MCStreamPath& video = machine.Video();
    if (video.IsReencoded() && video.converter && !IsCover(video.input)) {
        // Each window gets a graph of its own. What the old one still holds, as the deinterlacer holds a picture
        // back, is handed on first.
        drainingImages_ = true;
        machine.currentKind = AVMEDIA_TYPE_VIDEO;
        const int result = video.converter->ResetConvert();
        Redirect(machine, State::EnCode, result < 0 ? State::Error : State::Convert);
        return;
    }
    Redirect(machine, State::Init, State::DeMux);
}

void UpEndHook::RestartImageConverter(StateMachine& machine) {
    drainingImages_ = false;
    const MCStreamPath& video = machine.Video();
    const int result =
        video.converter->InitConvert(*video.decoder->Context(), *video.encoder->Context(), IFrameConvert::kKeepTime);
    Redirect(machine, State::Init, result < 0 ? State::Error : State::DeMux);
}

/// The demuxer of the conversion reads the source backwards, which a subtitle decoder can't follow; and a subtitle
/// may start long before the window in which it ends. So the subtitles are all read at the start, in order.
int UpEndHook::ReadSubtitles(StateMachine& machine) {
    const MCStreamPath& path = machine.Subtitles();
    if (!path.IsReencoded()) {
        return 0;
    }
    const int index = path.input->index;
    machine.demuxer.DiscardStream(index);
    MCDeMuxerBase reader;
    if (const int result = reader.InitDeMuxer(machine.sourcePath.c_str()); result < 0) {
        return result;
    }
    for (unsigned other = 0; other < reader.Context()->nb_streams; ++other) {
        if (static_cast<int>(other) != index) {
            reader.DiscardStream(static_cast<int>(other));
        }
    }
    const PacketPtr packet = MakePacket();
    const FramePtr unused = MakeFrame();
    for (int read = 0; read != AVERROR_EOF;) {
        read = reader.GetStreamPacket(*packet);
        if (IsFailure(read)) {
            return read;
        }
        if (read == AVERROR(EAGAIN) || (read == 0 && packet->stream_index != index)) {
            continue;
        }
        // At the end the packet is empty, which makes the decoder give up the subtitle it holds.
        path.decoder->SendPacket(*packet);
        for (Subtitle subtitle; path.decoder->ReceiveFrame(*unused, subtitle) == 0; subtitle = {}) {
            if (!subtitle.Rects().empty()) {
                subtitles_.push_back(std::move(subtitle));
            }
        }
    }
    std::ranges::stable_sort(subtitles_, {}, ShownUntil);
    return 0;
}

/// Hands on the next subtitle that ends within the window, if there is one. Its times are turned round as those of
/// the pictures are: the end of the latest picture becomes the start.
bool UpEndHook::HandOnSubtitle(StateMachine& machine) {
    const auto carrier = std::ranges::find_if(tracks_, &Track::Carries);
    while (!subtitles_.empty() && carrier != tracks_.end()) {
        const std::int64_t from = ShownFrom(subtitles_.back());
        const std::int64_t until = ShownUntil(subtitles_.back());
        if (!windowAtStart_ && until <= carrier->Microseconds(carrier->earliest)) {
            return false;
        }
        Subtitle subtitle = std::move(subtitles_.back());
        subtitles_.pop_back();
        const std::int64_t end = carrier->Microseconds(carrier->end);
        const std::int64_t start = std::max<std::int64_t>(end - until, 0);
        if (end - from > start) {
            subtitle->pts = start;
            subtitle->start_display_time = 0;
            subtitle->end_display_time =
                static_cast<std::uint32_t>(av_rescale_q(end - from - start, kMicroseconds, kMilliseconds));
            machine.subtitle = std::move(subtitle);
            machine.currentKind = AVMEDIA_TYPE_SUBTITLE;
            Redirect(machine, State::Convert, State::EnCode);
            return true;
        }
    }
    return false;
}

} // namespace mivo
