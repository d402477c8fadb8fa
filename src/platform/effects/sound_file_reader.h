#pragma once

#include <string>

#include "platform/effects/converter.h"

namespace mivo::RAE {

/// Decodes the sound of a media file, piece by piece, into a working format.
class SoundFileReader {
public:
    /// Starts at the beginning of a file. False when it holds no sound that can be decoded.
    bool Open(const std::string& path, const AEFormat& format);
    /// Appends the next piece, which may be empty. False at the end of the file, after the last one.
    bool Read(Samples& samples);

private:
    void Append(const AVFrame& frame, Samples& samples);

    InputFormatPtr file_;
    CodecContextPtr decoder_;
    int stream_ = 0;
    PacketPtr packet_{av_packet_alloc()};
    FramePtr frame_{av_frame_alloc()};
    AEFormat decoded_;
    AEFormat wanted_;
    Converter converter_;
};

} // namespace mivo::RAE
