#pragma once

#include <cstdint>
#include <vector>

#include "media/convert/subtitle.h"
#include "media/probe/error_info.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// What an output stream is to be like.
struct MCStreamParams {
    CodecParametersPtr codec;
    AVRational timeBase{0, 1};
    Dictionary options;
};

/// Encodes one stream, with its parameters bent to what the codec accepts. Results are 0 or AVERROR values.
class MCEnCoderBase {
public:
    virtual ~MCEnCoderBase() = default;

    /// `decoder` is that of the same stream, or null.
    virtual int InitEnCoder(const MCStreamParams& params, const AVCodecContext* decoder);

    /// Takes the contents of the frame, or of the subtitle for a subtitle stream; two nulls end the input. What is
    /// not later than the last one is dropped with "again".
    int SendFrame(AVFrame* frame, Subtitle* subtitle);
    /// The next packet, in the context's time base.
    int EnCodeFrame(AVPacket& packet);

    /// Null unless it is open.
    AVCodecContext* Context() const { return context_.get(); }
    const MCErrorInfo& GetError() const { return error_; }

protected:
    /// Opens that encoder after ConfigureContext() has had its say. Records nothing.
    int Open(const AVCodec* codec, const MCStreamParams& params, const AVCodecContext* decoder);
    virtual void ConfigureContext(AVCodecContext& context, Dictionary& options);

    MCErrorInfo error_;

private:
    bool TakeTime(std::int64_t time);
    int SendSubtitle(Subtitle* subtitle);
    int EncodeSubtitle(AVPacket& packet);

    CodecContextPtr context_;
    std::int64_t lastTime_ = AV_NOPTS_VALUE;
    Subtitle heldSubtitle_;
    std::vector<std::uint8_t> subtitleBuffer_;
    /// Those made of the held subtitle so far.
    int packetsSent_ = 0;
    bool subtitlesEnded_ = false;
};

/// Tries the hardware encoders of a video codec in turn, and falls back to the software one.
class MCEnCoderHw final : public MCEnCoderBase {
public:
    int InitEnCoder(const MCStreamParams& params, const AVCodecContext* decoder) override;

private:
    void ConfigureContext(AVCodecContext& context, Dictionary& options) override;

    bool tryingHardware_ = false;
};

/// Encodes nothing: its context only describes a copied stream to the muxer.
class MCEnCoderStreamCopy final : public MCEnCoderBase {
public:
    int InitEnCoder(const MCStreamParams& params, const AVCodecContext* decoder) override;

private:
    void ConfigureContext(AVCodecContext&, Dictionary&) override {}
};

} // namespace mivo
