#pragma once

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// Translates the options "preset", "crf" and "tune" from x264's vocabulary into that of the context's hardware
/// encoder: NVIDIA's or Intel's by its name, else AMD's.
void MapHwEncoderOptions(AVCodecContext& context, Dictionary& options);

bool IsIntelEncoder(const AVCodec& codec);

} // namespace mivo
