#pragma once

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// Before the header, into a file that is open for writing: an ADTS file's tags as an ID3v2.3 tag with the frames of
/// an MP3 file, rendered by TagLib. FFmpeg's ADTS muxer would write ID3v2.4. Writes nothing into other containers.
/// Returns 0 or an AVERROR value.
int WriteLeadingTag(AVFormatContext& output);

} // namespace mivo
