#pragma once

// FFmpeg's C headers, and one owner for each of its handles.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace mivo {

/// Deleter for the FFmpeg handles that are freed through their address.
template <auto Free>
struct FreeByAddress {
    template <class Handle>
    void operator()(Handle* handle) const noexcept {
        Free(&handle);
    }
};

/// Also closes the file if it is still open. A writer closes it itself, with avio_closep, to learn the result.
struct OutputFormatDeleter {
    void operator()(AVFormatContext* context) const noexcept;
};

struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const noexcept { av_audio_fifo_free(fifo); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, FreeByAddress<avformat_close_input>>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, FreeByAddress<avcodec_free_context>>;
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, FreeByAddress<avcodec_parameters_free>>;
using FramePtr = std::unique_ptr<AVFrame, FreeByAddress<av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, FreeByAddress<av_packet_free>>;
using ResamplerPtr = std::unique_ptr<SwrContext, FreeByAddress<swr_free>>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

/// Owns an AVDictionary of options or tags. An empty one is a null pointer to FFmpeg.
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary() { av_dict_free(&dictionary_); }

    void Set(const std::string& key, const std::string& value, int flags = 0);
    /// The value under a key, or null.
    const char* Find(const char* key) const;

    const AVDictionary* Get() const { return dictionary_; }
    /// For the FFmpeg calls that add or consume entries.
    AVDictionary** Address() { return &dictionary_; }

private:
    AVDictionary* dictionary_ = nullptr;
};

/// The name under which FFmpeg opens a local file. A bare path such as "tcp:take.mp3" would be read as a URL.
std::string FileUrl(std::string_view path);

/// FFmpeg's description of one of its error numbers.
std::string FfmpegErrorText(int code);

/// FFmpeg's default layout for a channel count. It holds no memory, so it may be assigned.
AVChannelLayout DefaultChannelLayout(int channels);

/// Opens a local file and reads its stream information. Returns 0 or the FFmpeg error number.
int OpenInputFile(std::string_view path, InputFormatPtr& input);

/// Opens the decoder of a stream whose packets are in `timeBase`. Returns 0 or the FFmpeg error number.
int OpenDecoder(const AVCodecParameters& parameters, AVRational timeBase, CodecContextPtr& decoder,
                AVDictionary** options = nullptr);

/// A frame with buffers for `samples` samples, whose content is undefined. Null on failure.
FramePtr MakeAudioFrame(AVSampleFormat format, int channels, int sampleRate, int samples);

} // namespace mivo
