#pragma once

// Small conveniences for reading streams, packets and times.

#include <cstdint>
#include <span>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

inline constexpr AVRational kMilliseconds{1, 1000};
inline constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

/// Like av_rescale_q, but a time that is not set stays so.
std::int64_t RescaleTime(std::int64_t time, AVRational from, AVRational to);

inline bool IsPositive(AVRational ratio) {
    return ratio.num > 0 && ratio.den > 0;
}

inline std::span<AVStream* const> StreamsOf(const AVFormatContext& context) {
    return {context.streams, context.nb_streams};
}

inline bool IsCover(const AVStream* stream) {
    return stream != nullptr && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

/// `property` is an AV_CODEC_PROP_ flag. A codec that FFmpeg doesn't know has none.
bool HasCodecProperty(AVCodecID codecId, int property);

/// The frame rate to take a video stream at; 25 when it gives no hint.
AVRational SourceFrameRate(AVFormatContext& context, AVStream& stream);

/// Calls `visit` with the key and the value of every entry.
template <class Visit>
void ForEachEntry(const AVDictionary* dictionary, Visit visit) {
    for (const AVDictionaryEntry* entry = nullptr;
         (entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr;) {
        visit(entry->key, entry->value);
    }
}

// Empty ones. Both throw std::bad_alloc.
FramePtr MakeFrame();
PacketPtr MakePacket();

} // namespace mivo
