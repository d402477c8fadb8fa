#pragma once

// Bends the context of an encoder that is about to be opened to what its codec accepts.

#include <optional>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// Removes an option and gives its value.
std::optional<int> TakeNumber(Dictionary& options, const char* key);

/// Also turns the options "crf" and "pal8select" into the settings of the codecs that don't know them.
void ConfigureVideoEncoder(AVCodecContext& context, Dictionary& options);

void ConfigureAudioEncoder(AVCodecContext& context);

} // namespace mivo
