#include "recording/output/ff_file_encode.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "foundation/text/encoding.h"
#include "media/catalogue/asf_tags.h"
#include "media/catalogue/audio_encoding.h"
#include "media/catalogue/codec_capabilities.h"
#include "media/catalogue/leading_tag.h"
#include "media/catalogue/media_strings.h"
#include "recording/capture/fifo_rsmpl.h"

namespace mivo {
namespace {

constexpr int kFailed = -1;
/// For the encoders that take frames of any size.
constexpr int kDefaultFrameSize = 1024;
constexpr int kHandOversPerSecond = 2;
/// AIFF counts bytes in 32 bits. The margin is for the last frame and the tags.
constexpr std::int64_t kMaxAiffBytes = (std::int64_t{1} << 32) - (1 << 20);

/// A file of no sound holds this fraction of a second of silence: most containers make no valid file of none.
constexpr int kSilencesPerSecond = 10;
/// Readers find MPEG audio, ADTS and AC-3 streams by a run of frames, and miss one of a few (measured: MP2 of one frame
/// always, ADTS of one and AC-3 of three often, MP3 of four now and then). Such a file holds so many frames at least,
/// with silence after a shorter take's sound.
constexpr int kFewestFrames = 8;

bool IsFoundByFrames(const AVFormatContext& output) {
    constexpr std::string_view kMuxers[] = {"mp3", "mp2", "adts", "ac3"};
    return std::ranges::find(kMuxers, output.oformat->name) != std::end(kMuxers);
}

/// Turns samples from `first` on silent, and makes the frame `samples` long.
AVFrame& Silence(AVFrame& frame, int first, int samples) {
    frame.nb_samples = samples;
    av_samples_set_silence(frame.extended_data, first, samples - first, frame.ch_layout.nb_channels,
                           static_cast<AVSampleFormat>(frame.format));
    return frame;
}

/// The bytes of one sample of every channel, for sound that is stored as it stands; else 0.
int PcmBlockBytes(const AVCodecParameters& sound) {
    return av_get_exact_bits_per_sample(sound.codec_id) > 0 ? sound.block_align : 0;
}

/// A write that the disk cut short can end inside a sample, which readers take for damage.
void TrimToWholeSamples(const std::filesystem::path& file, std::int64_t soundStart, int blockBytes) {
    std::error_code error;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, error));
    if (!error && size > soundStart) {
        std::filesystem::resize_file(file, size - (size - soundStart) % blockBytes, error);
    }
}

bool IsContainer(const AVFormatContext& output, std::string_view muxer) {
    return output.oformat->name == muxer;
}

/// The MP4 family keeps its index in the trailer.
bool NeedsTrailer(const AVFormatContext& output) {
    return IsContainer(output, "ipod") || IsContainer(output, "mp4") || IsContainer(output, "mov");
}

/// FFmpeg leaves an AIFF header's sizes at 0 until the trailer, and players believe them. The header ends with the
/// COMM chunk and the start of the SSND chunk, so its fields lie at fixed distances before the sound.
void UpdateAiffHeader(AVIOContext* file, std::int64_t soundStart, int bytesPerSample) {
    const std::int64_t end = avio_tell(file);
    const std::int64_t soundBytes = end - soundStart;
    const struct {
        std::int64_t position, value;
    } fields[] = {
        {4, end - 8},                                   // FORM: size
        {soundStart - 32, soundBytes / bytesPerSample}, // COMM: sample frames
        {soundStart - 12, soundBytes + 8},              // SSND: size
    };
    for (const auto& [position, value] : fields) {
        avio_seek(file, position, SEEK_SET);
        avio_wb32(file, static_cast<unsigned>(value));
    }
    avio_seek(file, end, SEEK_SET);
}

/// Gives a file of interleaved samples to an encoder, in that encoder's format.
class RawFileFeed {
public:
    RawFileFeed(std::istream& file, int sampleFormat, int sampleRate, int channels)
        : file_(file), sampleFormat_(sampleFormat), sampleRate_(sampleRate), channels_(channels) {}

    int operator()(AVStream*, AVCodecContext* encoder, AVFrame* frame) {
        if (!fifo_.HasFifo() && fifo_.Init(sampleFormat_, sampleRate_, channels_, encoder->sample_fmt,
                                           encoder->sample_rate, encoder->ch_layout.nb_channels) < 0) {
            return kFileAbandoned;
        }
        while (file_ && !fifo_.HasSamples(frame->nb_samples)) {
            if (!ReadOneSecond()) {
                return kFileAbandoned;
            }
        }
        frame->nb_samples = fifo_.ReadInto(std::min(frame->nb_samples, fifo_.Size()), frame);
        frame->pts = std::exchange(position_, position_ + frame->nb_samples);
        return frame->nb_samples > 0 ? kFrameFilled : kFileComplete;
    }

private:
    bool ReadOneSecond() {
        const int bytesPerSample = channels_ * av_get_bytes_per_sample(static_cast<AVSampleFormat>(sampleFormat_));
        std::vector<char> bytes(static_cast<std::size_t>(sampleRate_) * bytesPerSample);
        file_.read(bytes.data(), std::ssize(bytes));
        if (file_.bad() ||
            fifo_.WriteInterleaved(bytes.data(), static_cast<int>(file_.gcount() / bytesPerSample)) < 0) {
            return false;
        }
        if (!file_) {
            fifo_.Flush();
        }
        return true;
    }

    std::istream& file_;
    const int sampleFormat_;
    const int sampleRate_;
    const int channels_;
    CqFFFifoRsmpl fifo_;
    std::int64_t position_ = 0;
};

} // namespace

int CqFFFileEncode::Encode(const std::wstring& path, const EncodeFrameCallback& fillFrame) {
    headerBytes_ = -1;
    hasPackets_ = holdsSound_ = false;
    if (const int result = OpenOutput(path); result < 0) {
        return result;
    }
    const std::optional<int> error = packet_ && OpenEncoder() && WriteHeader() ? EncodeFrames(fillFrame) : std::nullopt;
    if (!error) {
        Discard();
        return kFailed;
    }
    return Finish(*error);
}

int CqFFFileEncode::EncodeRawFile(const std::wstring& rawPath, int channels, int sampleRate, int sampleFormat,
                                  const std::wstring& path) {
    std::ifstream file(ToPath(rawPath), std::ios::binary);
    if (!file) {
        return kFailed;
    }
    settings_.sampleRate = settings_.sampleRate < 1 ? sampleRate : settings_.sampleRate;
    settings_.channels = settings_.channels < 1 ? channels : settings_.channels;
    settings_.inputSampleFormat = settings_.inputSampleFormat < 0 ? sampleFormat : settings_.inputSampleFormat;
    RawFileFeed feed(file, settings_.inputSampleFormat, sampleRate, channels);
    return Encode(path, std::ref(feed));
}

bool CqFFFileEncode::IsFull() const {
    return Output() && IsContainer(*Output(), "aiff") && avio_tell(Output()->pb) >= kMaxAiffBytes;
}

bool CqFFFileEncode::OpenEncoder() {
    const AVOutputFormat& container = *Output()->oformat;
    const AVCodec* codec = avcodec_find_encoder(container.audio_codec);
    stream_ = codec ? avformat_new_stream(Output(), codec) : nullptr;
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!stream_ || !encoder_) {
        return false;
    }

    AVCodecParameters& wanted = *stream_->codecpar;
    Dictionary options;
    int channels = settings_.channels;
    wanted.codec_type = codec->type;
    wanted.codec_id = codec->id;
    wanted.format = AV_SAMPLE_FMT_FLT;
    wanted.sample_rate = settings_.sampleRate;
    wanted.bit_rate = settings_.bitRate;
    MoveQualityToOptions(codec->id, wanted.bit_rate, options);
    AdjustAudioEncodeParams(codec->id, wanted.bit_rate, wanted.sample_rate, channels);
    wanted.ch_layout = DefaultChannelLayout(std::max(channels, 1));
    FitAudioToContainer(container, wanted);
    if (avcodec_parameters_to_context(encoder_.get(), &wanted) < 0) {
        return false;
    }

    FitAudioEncoder(*codec, *encoder_);
    if (container.flags & AVFMT_GLOBALHEADER) {
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(encoder_.get(), codec, options.Address()) < 0) {
        return false;
    }
    if (encoder_->frame_size < 1) {
        encoder_->frame_size = kDefaultFrameSize;
    }
    stream_->time_base = encoder_->time_base;
    return avcodec_parameters_from_context(stream_->codecpar, encoder_.get()) >= 0;
}

bool CqFFFileEncode::WriteHeader() {
    for (const auto& [key, value] : settings_.tags) {
        av_dict_set(&Output()->metadata, WideToUtf8(key).c_str(), WideToUtf8(value).c_str(), 0);
    }
    // Each muxer takes the options that it knows.
    Dictionary options;
    AddTagHeaderOptions(Output()->oformat, options.Address());
    options.Set("rf64", "auto");            // WAV: becomes RF64 if it grows past 4 GiB.
    options.Set("page_duration", "250000"); // Ogg: holds two pages back, of this many microseconds.
    Output()->flush_packets = 0;
    if (WriteLeadingTag(*Output()) < 0 || avformat_write_header(Output(), options.Address()) < 0) {
        return false;
    }
    avio_flush(Output()->pb);
    if (Output()->pb->error < 0) {
        return false;
    }
    headerBytes_ = avio_tell(Output()->pb);
    return true;
}

std::optional<int> CqFFFileEncode::EncodeFrames(const EncodeFrameCallback& fillFrame) {
    const FramePtr frame = AllocAudioFrame(encoder_->sample_fmt, encoder_->ch_layout.nb_channels, encoder_->sample_rate,
                                           encoder_->frame_size);
    if (!frame) {
        return std::nullopt;
    }
    const std::int64_t fewest = IsFoundByFrames(*Output()) ? std::int64_t{kFewestFrames} * encoder_->frame_size : 0;
    int unflushedSamples = 0;
    std::int64_t samplesSent = 0;
    std::int64_t end = 0; ///< The time stamp that follows the sound.
    for (;;) {
        frame->nb_samples = encoder_->frame_size;
        if (const int result = av_frame_make_writable(frame.get()); result < 0) {
            return result;
        }
        const int answer = fillFrame(stream_, encoder_.get(), frame.get());
        if (answer == kFileAbandoned) {
            return std::nullopt;
        }
        if (answer == kFileComplete) {
            const std::int64_t holds =
                samplesSent > 0 ? fewest : std::max<std::int64_t>(fewest, encoder_->sample_rate / kSilencesPerSecond);
            const int result = samplesSent < holds ? EncodeSilence(*frame, end, holds - samplesSent) : 0;
            return result < 0 ? result : EncodeFrame(nullptr);
        }
        if (answer != kFrameFilled) {
            continue;
        }
        SanitizeFloatSamples(*frame);
        // Only the last frame is short. Where the silence that fills out a short file follows, it begins there.
        if (frame->nb_samples < encoder_->frame_size && samplesSent + frame->nb_samples < fewest) {
            Silence(*frame, frame->nb_samples, encoder_->frame_size);
        }
        samplesSent += frame->nb_samples;
        end = frame->pts + frame->nb_samples;
        int result = EncodeFrame(frame.get());
        unflushedSamples += frame->nb_samples;
        if (result == 0 && unflushedSamples >= encoder_->sample_rate / kHandOversPerSecond) {
            unflushedSamples = 0;
            result = HandToSystem();
        }
        if (result < 0) {
            return result;
        }
    }
}

int CqFFFileEncode::EncodeFrame(const AVFrame* frame) {
    int result = avcodec_send_frame(encoder_.get(), frame);
    while (result >= 0) {
        result = avcodec_receive_packet(encoder_.get(), packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return 0;
        }
        if (result >= 0) {
            hasPackets_ = hasPackets_ || packet_->size > 0;
            packet_->stream_index = stream_->index;
            av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
            result = WritePacket(packet_.get());
        }
    }
    return result;
}

int CqFFFileEncode::EncodeSilence(AVFrame& frame, std::int64_t pts, std::int64_t samples) {
    int result = 0;
    for (std::int64_t done = 0; result == 0 && done < samples; done += frame.nb_samples) {
        result = av_frame_make_writable(&frame);
        if (result == 0) {
            frame.pts = pts + done;
            result = EncodeFrame(&Silence(frame, 0, encoder_->frame_size));
        }
    }
    return result;
}

int CqFFFileEncode::HandToSystem() {
    AVIOContext* file = Output()->pb;
    avio_flush(file);
    if (IsContainer(*Output(), "aiff")) {
        UpdateAiffHeader(file, headerBytes_, stream_->codecpar->block_align);
    }
    return file->error;
}

int CqFFFileEncode::Finish(int error) {
    const bool needsTrailer = NeedsTrailer(*Output());
    const bool asf = IsContainer(*Output(), "asf");
    const int blockBytes = PcmBlockBytes(*stream_->codecpar);
    const int trailerError = WriteTrailer();
    const int closeError = CloseOutput();
    encoder_.reset();

    int result = error < 0 ? error : trailerError < 0 ? trailerError : closeError;
    // Writes into a file that was deleted, or whose folder was, go on succeeding, and leave nothing.
    std::error_code unknown;
    if (result == 0 && !std::filesystem::exists(ToPath(GetPath()), unknown) && !unknown) {
        result = AVERROR(ENOENT);
    }
    const bool hasSound = hasPackets_ && (result == 0 || MediaFileSize(GetPath()) > headerBytes_);
    holdsSound_ = hasSound && (!needsTrailer || trailerError >= 0);
    if (result == 0 && asf) {
        // In place, at the same size, so that the wait for the stop doesn't grow with the take. If that can't be done,
        // the take stays as FFmpeg wrote it.
        WriteAsfTagsOnce(ToPath(GetPath()));
    } else if (result < 0 && !hasSound) {
        Discard();
    } else if (result < 0 && blockBytes > 0) {
        TrimToWholeSamples(ToPath(GetPath()), headerBytes_, blockBytes);
    }
    return result;
}

void CqFFFileEncode::Discard() {
    CloseOutput();
    encoder_.reset();
    std::error_code ignored;
    std::filesystem::remove(ToPath(GetPath()), ignored);
}

} // namespace mivo
