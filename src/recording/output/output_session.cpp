#include "recording/output/output_session.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

#include "foundation/files/free_space.h"
#include "foundation/files/paths.h"
#include "foundation/files/unique_name.h"
#include "foundation/text/encoding.h"
#include "recording/output/recorder_errors.h"

namespace mivo {
namespace {

/// Enough to finish a file, and to leave the user's other programs some room.
constexpr std::uint64_t kMinFreeBytes = 10 << 20;
/// Collecting the first sound of both sources goes in rounds of this length, up to ten.
constexpr std::chrono::milliseconds kCollectInterval{100};
/// How much of each source's first sound the lining up looks at: sound arrives late by a varying amount, never early,
/// so the more of the server's blocks, the nearer the earliest of them comes to when the server sent it.
constexpr std::chrono::milliseconds kLiningUpSound{500};

/// The encoder's bit rate, or its quality or compression level, from a stored quality. One that is no number or not
/// above 0 becomes 0, which leaves the choice to the encoder.
int EncoderBitRate(double quality, double scale) {
    const double value = quality * scale;
    return std::isfinite(value) && value > 0 ? static_cast<int>(std::min(value, double{INT_MAX})) : 0;
}

} // namespace

OutputSession::OutputSession(CArgOutput parameters, RecorderLink& link)
    : parameters_(std::move(parameters)), link_(link) {}

std::wstring OutputSession::Run() {
    SetEncodeParams();
    if (const int error = InitChain()) {
        return RecorderErrorText(error);
    }
    if (parameters_.RecordsSpeaker() && parameters_.RecordsMic()) {
        CollectFirstSound();
    }
    for (;;) {
        if (std::wstring failure = WriteFile(); !failure.empty() || !splitting_) {
            return failure;
        }
        parameters_.MakeDefaultFileName();
    }
}

void OutputSession::SetEncodeParams() {
    const FormatId format = parameters_.formatId;
    const bool isLevel = format == kFormatOgg || format == kFormatFlac;
    // Readers of a WMA file look for "WM/Year". FFmpeg's muxer puts the title and the author in the content
    // description, and every key once more among the attributes, as it is given; the finished file keeps only the
    // first of the two.
    const bool wma = format == kFormatWma;
    CqFFFileEncode::Settings settings{
        .tags = {{wma ? L"AUTHOR" : L"ARTIST", parameters_.artist},
                 {L"GENRE", parameters_.genre},
                 {L"TITLE", parameters_.title},
                 {L"ALBUM", parameters_.album},
                 {wma ? L"WM/Year" : L"DATE", parameters_.date}},
        .inputSampleFormat = AV_SAMPLE_FMT_S16,
        .sampleRate = parameters_.sampleRate,
        .channels = parameters_.channels,
        .bitRate = EncoderBitRate(parameters_.quality, isLevel ? 1 : 1000),
    };
    if (format == kFormatMp3) {
        settings.tags[L"TYER"] = parameters_.date;
    }
    encoder_.SetSettings(std::move(settings));
}

int OutputSession::InitChain() {
    constexpr int kSpeaker = CAudioEffectChain::kSpeakerInput;
    constexpr int kMic = CAudioEffectChain::kMicInput;
    const CqAudioFrame unknown;
    if ((parameters_.RecordsSpeaker() && chain_.AddInput(kSpeaker, parameters_.speakerEffects, unknown) != 0) ||
        (parameters_.RecordsMic() && chain_.AddInput(kMic, parameters_.micEffects, unknown) != 0)) {
        return kErrorChainInit;
    }
    outputFormat_ = {parameters_.sampleFormat, parameters_.channels, parameters_.sampleRate};
    return chain_.InitMixer(outputFormat_, parameters_.outputEffects, unknown, unknown) != 0 ? kErrorEffectStart : 0;
}

/// Gives both sources a moment to deliver enough to be lined up. One that takes longer joins in at its moment, as the
/// mixer puts it.
void OutputSession::CollectFirstSound() {
    constexpr int kMaxRounds = 10;
    bool complete = false;
    for (int round = 0; round < kMaxRounds && !complete && !link_.state.HasState(RECORDER_STOPPING); ++round) {
        // One more round, so that no batch of frames is seen in part.
        complete = HoldsBothSources(commands_, kLiningUpSound);
        SleepUnlessStopped(kCollectInterval);
        std::ranges::move(link_.commands.TakeAll(), std::back_inserter(commands_));
    }
    AlignSources(commands_);
}

/// Every command wakes the thread, so the wake-ups that come meanwhile are passed over.
void OutputSession::SleepUnlessStopped(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end && !link_.state.HasState(RECORDER_STOPPING);
         now = std::chrono::steady_clock::now()) {
        link_.wakeUp.WaitFor(std::chrono::ceil<std::chrono::milliseconds>(end - now));
    }
}

std::wstring OutputSession::WriteFile() {
    fileSamples_ = 0;
    link_.fileMs = 0;
    checkResult_ = 0;
    splitting_ = false;
    const std::wstring path = MakeUniqueFileName(parameters_.GetOutputPath(), false);
    parameters_.fileName = GetFolderOfPath(parameters_.fileName) + GetFileNameOfPath(path);

    const int result = encoder_.Encode(
        parameters_.GetOutputPath(),
        [this](AVStream*, AVCodecContext* encoder, AVFrame* frame) { return FillFrame(*encoder, *frame); });
    // A file that is split off is whole, even if what failed will end the next one.
    const int commandError = splitting_ ? 0 : commandError_;
    if (result == 0 && commandError == 0) {
        Notify(parameters_, OUTPUT_CALL_FILE_CLOSED);
        ++parameters_.fileIndex;
        return RecorderErrorText(std::min(checkResult_, 0));
    }
    Notify(parameters_, OUTPUT_CALL_FILE_FAILED, {}, encoder_.HoldsSound());
    if (!encoder_.WasStarted()) {
        return RecorderErrorText(kErrorCreateFile);
    }
    // The numbers of the system's errors overlap with our own codes.
    return commandError != 0 ? RecorderErrorText(commandError) : Utf8ToWide(FfmpegErrorText(result));
}

int OutputSession::FillFrame(const AVCodecContext& encoder, AVFrame& frame) {
    try {
        GatherSound(encoder);
        checkResult_ = CheckSplitOrStop(encoder);
        if (checkResult_ == 0) {
            frame.nb_samples = chain_.Pull(&frame, std::min(chain_.Available(), encoder.frame_size));
            frame.pts = std::exchange(fileSamples_, fileSamples_ + frame.nb_samples);
            link_.fileMs = av_rescale_q(fileSamples_, encoder.time_base, {1, 1000});
            return kFrameFilled;
        }
    } catch (const std::bad_alloc&) {
        commandError_ = AVERROR(ENOMEM);
    }
    return commandError_ != 0 && fileSamples_ == 0 ? kFileAbandoned : kFileComplete;
}

void OutputSession::GatherSound(const AVCodecContext& encoder) {
    while (!inputEnded_ && chain_.Available() < encoder.frame_size) {
        if (!commands_.empty()) {
            if (const int error = RunCommand(*commands_.front(), encoder)) {
                EndInput(error);
            }
            commands_.pop_front();
            continue;
        }
        // Read before the queue, so that a stop is never missed while the thread waits.
        if (link_.state.HasState(RECORDER_STOPPING)) {
            GatherUntilStop();
            continue;
        }
        link_.wakeUp.Wait();
        commands_ = link_.commands.TakeAll();
    }
}

/// A stop writes all the sound that was queued before it. One source comes later than the other (the server holds a
/// microphone's stream longer than a monitor's), so what it captured before the stop is waited for, for a moment at
/// most, up to the length of the other source. Sound beyond that length is left out. The user interface waits for the
/// stop, so the moment is short: a microphone's stream comes some 60 ms later, more on a busy machine.
void OutputSession::GatherUntilStop() {
    constexpr std::chrono::milliseconds kStopPatience{200};
    const auto now = std::chrono::steady_clock::now();
    if (!stop_) {
        // The length of the take is known once what was queued before the stop has been run.
        stop_ = StopAsked{.deadline = now + kStopPatience};
        commands_ = link_.commands.TakeAll();
        return;
    }
    if (!stop_->seconds) {
        stop_->seconds = std::max(sources_[0].seconds, sources_[1].seconds);
    }
    // In a pause too: the later source's sound of the moments before the pause is still on its way.
    if (now >= stop_->deadline || SourcesReachStop()) {
        EndInput(0);
        return;
    }
    link_.wakeUp.WaitFor(std::chrono::ceil<std::chrono::milliseconds>(stop_->deadline - now));
    commands_ = link_.commands.TakeAll();
}

double OutputSession::OwedAtStop(const Source& source) const {
    return *stop_->seconds - source.seconds;
}

bool OutputSession::SourcesReachStop() const {
    const auto reaches = [this](int input) {
        const Source& source = sources_[input];
        const double owed = OwedAtStop(source);
        // Within a sample frame, which the trimming of the last frame may leave.
        return owed <= 0 || owed * source.format.sampleRate < 1.0;
    };
    return (!parameters_.RecordsSpeaker() || reaches(CAudioEffectChain::kSpeakerInput)) &&
           (!parameters_.RecordsMic() || reaches(CAudioEffectChain::kMicInput));
}

void OutputSession::EndInput(int error) {
    inputEnded_ = true;
    commandError_ = error;
    chain_.Finish();
}

int OutputSession::CheckSplitOrStop(const AVCodecContext& encoder) {
    if (GetDriveFreeBytes(parameters_.outputFolder) <= kMinFreeBytes) {
        return kErrorDiskFull;
    }
    if (chain_.Available() == 0) {
        return 1;
    }
    // There is more sound, so the file that follows a split is never empty.
    const std::int64_t lengthMs = av_rescale_q(fileSamples_, encoder.time_base, {1, 1000});
    const std::int64_t intervalMs = parameters_.splitIntervalMs;
    splitting_ = (parameters_.splitOn && intervalMs > 0 && lengthMs >= intervalMs) || encoder_.IsFull();
    return splitting_ ? 1 : 0;
}

int OutputSession::RunCommand(const ICmd& command, const AVCodecContext& encoder) {
    switch (command.GetType()) {
    case CCmdProcessCapture::kType:
        return ProcessCaptureCmd(static_cast<const CCmdProcessCapture&>(command), encoder);
    case CCmdProcessSetVolume::kType:
        return ProcessSetVolumeCmd(static_cast<const CCmdProcessSetVolume&>(command), encoder);
    default:
        return 0;
    }
}

int OutputSession::ProcessCaptureCmd(const CCmdProcessCapture& command, const AVCodecContext& encoder) {
    const CqAudioFrame& frame = *command.frame;
    if (frame.channels < 1 || frame.sampleRate < 1) {
        return 0;
    }
    const int input =
        command.source == AUDIO_SOURCE_SPEAKER ? CAudioEffectChain::kSpeakerInput : CAudioEffectChain::kMicInput;
    Source& source = sources_[input];
    int frames = frame.frames;
    if (stop_ && stop_->seconds) {
        frames = static_cast<int>(
            std::clamp<long long>(std::llround(OwedAtStop(source) * frame.sampleRate), 0, frame.frames));
        if (frames == 0) {
            return 0;
        }
    }
    if (source.format.channels != frame.channels || source.format.sampleRate != frame.sampleRate ||
        outputFormat_ != RAE::FormatOf(encoder)) {
        source.format.channels = frame.channels;
        source.format.sampleRate = frame.sampleRate;
        if (const int error = ResetChain(encoder)) {
            return error;
        }
    }
    source.seconds += static_cast<double>(chain_.Push(input, frame, frames)) / frame.sampleRate;
    link_.recordedMs = std::llround(1000 * std::max(sources_[0].seconds, sources_[1].seconds));
    return 0;
}

int OutputSession::ProcessSetVolumeCmd(const CCmdProcessSetVolume& command, const AVCodecContext& encoder) {
    if (AEArgHolder* volume = parameters_.GetEffectArg(command.source == AUDIO_SOURCE_SPEAKER, RAE::AE_EFFECT_VOLUME)) {
        volume->Get()->SetFloat(RAE::kArgVolumeRatio, command.ratio);
    }
    return ResetChain(encoder);
}

int OutputSession::ResetChain(const AVCodecContext& encoder) {
    outputFormat_ = RAE::FormatOf(encoder);
    const int result =
        chain_.Reset(encoder.frame_size, outputFormat_, parameters_, sources_[CAudioEffectChain::kSpeakerInput].format,
                     sources_[CAudioEffectChain::kMicInput].format);
    return result == 0 ? 0 : kErrorChainReset;
}

void Notify(const CArgOutput& parameters, OutputCallKind kind, const std::wstring& message, bool holdsSound) {
    if (!parameters.receiver) {
        return;
    }
    const IOutputCall::COutputCallInfo info{
        .kind = kind,
        .code = message.empty() ? 0 : kRecordingFailed,
        .message = message,
        .path = parameters.GetOutputPath(),
        .fileIndex = parameters.fileIndex,
        .callerValue = parameters.callerValue,
        .semaphore = parameters.semaphore,
        .holdsSound = holdsSound,
    };
    parameters.receiver->OnOutputCall(&info);
}

} // namespace mivo
