/*
 * Converts sound on its way into a FIFO, so the queue holds the output format and reads are plain
 * copies. Init() and Match() set both sides, and SetInput() builds a resampler only when they
 * differ. Write() then goes straight to the FIFO or through Convert(). A change of format carries
 * the queue over: the old resampler is flushed, the queue taken out, and its samples written back
 * through a new resampler before the new input is set. Nothing here locks.
 */
#include "recording/capture/fifo_rsmpl.h"

#include <algorithm>
#include <utility>

namespace mivo {
namespace {

constexpr int kMaxInputChannels = 8;

AVSampleFormat AsFormat(int format) {
    return static_cast<AVSampleFormat>(format);
}

/// The FIFO's calls take their planes without const.
void** AsFifoPlanes(const std::uint8_t* const* planes) {
    return reinterpret_cast<void**>(const_cast<std::uint8_t**>(planes));
}

// Steps over whole frames but copies only the leading eight channels: with ten 16-bit channels it
// advances 20 bytes and keeps 16. With fewer than eight channels the copy would run into the next
// frame.
std::vector<std::uint8_t> KeepFirstChannels(const std::uint8_t* packed, int count, int channels, int sampleSize) {
    std::vector<std::uint8_t> kept;
    for (int i = 0; i < count; ++i, packed += channels * sampleSize) {
        kept.insert(kept.end(), packed, packed + kMaxInputChannels * sampleSize);
    }
    return kept;
}

} // namespace

int CqFFFifoRsmpl::Init(int inputFormat, int inputRate, int inputChannels, int outputFormat, int outputRate,
                        int outputChannels) {
    const Side input{inputFormat, inputRate, inputChannels};
    const Side output{outputFormat < 0 ? inputFormat : outputFormat, outputRate < 1 ? inputRate : outputRate,
                      outputChannels < 1 ? inputChannels : outputChannels};
    // What the resampler still holds must reach the FIFO before the queue is taken out, or those
    // samples would be lost.
    Flush();
    const FramePtr queued = ReadFrame(Size());
    // The queued samples are in the old output format, which therefore acts as the input while
    // they are converted: 480 frames at 48000 Hz come back as about 160 at 16000 Hz.
    const Side queuedSide = output_;
    fifo_.reset(av_audio_fifo_alloc(AsFormat(output.format), output.channels, output.rate));
    output_ = output;
    if (fifo_ && queued && SetInput(queuedSide) == 0) {
        Write(queued->extended_data, queued->nb_samples);
        Flush();
    }
    const int result = fifo_ ? SetInput(input) : AVERROR(EINVAL);
    // After a failure HasFifo() is false, and writes and reads return 0 until an Init() succeeds.
    if (result < 0) {
        Reset();
    }
    return result;
}

int CqFFFifoRsmpl::Match(int inputFormat, int inputRate, int inputChannels, int outputFormat, int outputRate,
                         int outputChannels) {
    return IsSameInput(inputFormat, inputRate, inputChannels) && IsSameOutput(outputFormat, outputRate, outputChannels)
               ? 0
               : Init(inputFormat, inputRate, inputChannels, outputFormat, outputRate, outputChannels);
}

int CqFFFifoRsmpl::MatchOutput(int format, int rate, int channels) {
    return fifo_ ? Match(input_.format, input_.rate, input_.channels, format, rate, channels) : 0;
}

int CqFFFifoRsmpl::SetInput(const Side& input) {
    input_ = input;
    resampler_.reset();
    if (input_ == output_) {
        return 0;
    }
    // The resampler is told of at most eight channels, so Write() has to trim wider packed frames
    // to match.
    AVChannelLayout from = DefaultChannelLayout(std::min(input_.channels, kMaxInputChannels));
    AVChannelLayout to = DefaultChannelLayout(output_.channels);
    SwrContext* resampler = nullptr;
    const int result = swr_alloc_set_opts2(&resampler, &to, AsFormat(output_.format), output_.rate, &from,
                                           AsFormat(input_.format), input_.rate, 0, nullptr);
    resampler_.reset(resampler);
    return result < 0 ? result : swr_init(resampler);
}

void CqFFFifoRsmpl::Reset() {
    *this = {};
}

void CqFFFifoRsmpl::Clear() {
    if (fifo_) {
        av_audio_fifo_reset(fifo_.get());
    }
}

int CqFFFifoRsmpl::Write(const std::uint8_t* const* planes, int count) {
    if (!fifo_ || count < 1) {
        return 0;
    }
    if (!resampler_) {
        return av_audio_fifo_write(fifo_.get(), AsFifoPlanes(planes), count);
    }
    const AVSampleFormat format = AsFormat(input_.format);
    // Planar input needs no trimming: each channel has its own pointer, and the resampler reads
    // just the first eight.
    if (input_.channels > kMaxInputChannels && av_sample_fmt_is_planar(format) == 0) {
        const auto kept = KeepFirstChannels(planes[0], count, input_.channels, av_get_bytes_per_sample(format));
        const std::uint8_t* plane = kept.data();
        return Convert(&plane, count);
    }
    return Convert(planes, count);
}

int CqFFFifoRsmpl::WriteInterleaved(const void* samples, int count) {
    const auto* plane = static_cast<const std::uint8_t*>(samples);
    return Write(&plane, count);
}

void CqFFFifoRsmpl::Flush() {
    // Null input tells the resampler that the sound has ended; swr_init() then makes it ready for
    // more.
    if (resampler_ && input_.rate != output_.rate) {
        Convert(nullptr, 0);
        swr_init(resampler_.get());
    }
}

// Returns the input count, not what was queued: 441 frames at 44100 Hz add about 480 at 48000 Hz,
// yet the result is 441.
int CqFFFifoRsmpl::Convert(const std::uint8_t* const* planes, int count) {
    const int room = std::max(swr_get_out_samples(resampler_.get(), count), 1);
    const FramePtr converted = MakeAudioFrame(AsFormat(output_.format), output_.channels, output_.rate, room);
    if (!converted) {
        return AVERROR(ENOMEM);
    }
    int result =
        swr_convert(resampler_.get(), converted->extended_data, room, const_cast<const std::uint8_t**>(planes), count);
    if (result > 0) {
        result = av_audio_fifo_write(fifo_.get(), AsFifoPlanes(converted->extended_data), result);
    }
    return result < 0 ? result : count;
}

int CqFFFifoRsmpl::Read(std::uint8_t* const* planes, int count) {
    return count > 0 && HasSamples(count) ? av_audio_fifo_read(fifo_.get(), AsFifoPlanes(planes), count) : 0;
}

// Passes a single plane pointer, so the output format must be packed or mono.
int CqFFFifoRsmpl::ReadInterleaved(void* samples, int count) {
    auto* plane = static_cast<std::uint8_t*>(samples);
    return Read(&plane, count);
}

int CqFFFifoRsmpl::ReadInto(int count, AVFrame* frame) {
    return Read(frame->extended_data, count);
}

FramePtr CqFFFifoRsmpl::ReadFrame(int count) {
    FramePtr frame = PeekFrame(0, count);
    // Drained only once the copy exists, so a failed allocation leaves the queue as it was.
    if (frame) {
        av_audio_fifo_drain(fifo_.get(), count);
    }
    return frame;
}

FramePtr CqFFFifoRsmpl::PeekFrame(int offset, int count) {
    // Subtracting keeps offset + count from overflowing. With 1000 samples queued and 480 wanted,
    // the last valid offset is 520. Without a FIFO, Size() is 0 and this returns before fifo_ is
    // used.
    if (offset < 0 || count < 1 || offset > Size() - count) {
        return nullptr;
    }
    FramePtr frame = AllocAudioFrame(output_.format, output_.channels, output_.rate, count);
    if (frame) {
        av_audio_fifo_peek_at(fifo_.get(), AsFifoPlanes(frame->extended_data), count, offset);
    }
    return frame;
}

int CqFFFifoRsmpl::Size() const {
    return fifo_ ? av_audio_fifo_size(fifo_.get()) : 0;
}

SamplePlanes::SamplePlanes(int format, int planes, int samples) : pointers_(std::max(planes, AV_NUM_DATA_POINTERS)) {
    // For two planes of 480 16-bit samples this is 1920 bytes, and 3840 in all. Planar use fills
    // 960 bytes of each plane; packed stereo fills the whole first one.
    const std::size_t planeSize =
        static_cast<std::size_t>(samples) * av_get_bytes_per_sample(AsFormat(format)) * planes;
    bytes_.resize(planeSize * planes);
    for (int i = 0; i < planes; ++i) {
        pointers_[i] = bytes_.data() + planeSize * i;
    }
}

FramePtr AllocAudioFrame(int format, int channels, int sampleRate, int samples) {
    FramePtr frame = MakeAudioFrame(AsFormat(format), channels, sampleRate, samples);
    if (frame) {
        av_samples_set_silence(frame->extended_data, 0, samples, channels, AsFormat(format));
    }
    return frame;
}

AVSampleFormat SmplFmtToAVSampleFormat(int format) {
    constexpr AVSampleFormat kFormats[] = {AV_SAMPLE_FMT_U8,  AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S32,
                                           AV_SAMPLE_FMT_S64, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_DBL};
    // The format number is the index, so the table's order has to follow the enum's values.
    return format >= 0 && format < std::ssize(kFormats) ? kFormats[format] : AV_SAMPLE_FMT_NONE;
}

} // namespace mivo
