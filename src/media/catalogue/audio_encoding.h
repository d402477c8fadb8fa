#pragma once

// The steps of encoding sound that recording and conversion have in common.

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// For Vorbis `bitRate` is a quality and for FLAC a compression level: moves it into the encoder's options and leaves
/// 0. Changes nothing for other codecs.
void MoveQualityToOptions(AVCodecID codecId, std::int64_t& bitRate, Dictionary& options);

/// Restricts an audio stream's parameters to what its container can hold.
void FitAudioToContainer(const AVOutputFormat& container, AVCodecParameters& parameters);

/// Before an encoder is opened: raises its sample rate and channel count to the next that the codec offers (or the
/// highest), picks a sample format that it takes and counts time in samples.
void FitAudioEncoder(const AVCodec& codec, AVCodecContext& encoder);

/// Adds the header options that give a file ID3v2.3 tags, if its container can have them and FFmpeg writes them. An
/// ADTS file gets its tag from WriteLeadingTag.
void AddTagHeaderOptions(const AVOutputFormat* container, AVDictionary** options);

/// In a writable frame of floats, replaces what is not a finite number by 0 and clamps the rest to -1..1.
void SanitizeFloatSamples(AVFrame& frame);

} // namespace mivo
