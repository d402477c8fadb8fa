#pragma once

#include <string>

#include "media/probe/error_info.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// The codecs that a container gets unless the caller names others. None means that it carries no such stream.
struct MCDefaultCodecs {
    AVCodecID video = AV_CODEC_ID_NONE;
    AVCodecID audio = AV_CODEC_ID_NONE;
    AVCodecID bitmapSubtitle = AV_CODEC_ID_NONE;
    AVCodecID textSubtitle = AV_CODEC_ID_NONE;
};

/// Writes the output file of a conversion. Results are 0 or AVERROR values.
class MCMuxerBase {
public:
    /// Without a muxer name the container follows from the path's extension. The file is made by WriteHead().
    int InitOutputFmt(const char* path, const char* muxerName);
    MCDefaultCodecs GetDefaultCodecs() const;
    /// Whether the container has room for a picture beside the sound.
    bool TakesCover() const;

    /// Returns the new stream's index, and both arguments bent to what the container accepts.
    int AddStream(AVCodecParameters& parameters, AVRational& timeBase);
    int WriteHead(Dictionary options = {});
    /// Takes the packet's contents.
    int WritePacket(AVPacket& packet);
    /// Completes and closes the file. It is whole only when this succeeds. An ASF file's header is then written again,
    /// with each tag once.
    int WriteTrailer();

    /// Null until InitOutputFmt() succeeds.
    AVFormatContext* Context() const { return context_.get(); }
    const MCErrorInfo& GetError() const { return error_; }
    void ClearError() { error_ = {}; }

private:
    int NewStream(AVCodecParameters& parameters, AVRational& timeBase);
    /// A muxer has no "again" and no end of file: every negative result is a failure.
    int Record(int result, std::string_view where) { return result < 0 ? error_.SetError(result, where) : result; }

    MCErrorInfo error_;
    OutputFormatPtr context_;
    std::string path_;
};

} // namespace mivo
