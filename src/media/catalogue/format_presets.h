#pragma once

// The encoding presets that the entries of the format catalogue offer.

#include "media/catalogue/format_catalogue.h"

namespace mivo {

enum class AudioPresetId { Automatic = 0, Mp3 = 2, Wav, Ogg, Flac, Mp2, Aac, Opus, Ac3, Amr, Wma, Au, Aiff };
enum class VideoPresetId { Mp4 = 1001, Avi, Wmv, Flv, Mkv, Mov, M4v };

inline constexpr std::wstring_view kSameAsSourceLabel = L"同源文件";

const CAudioPreset& GetAudioPreset(AudioPresetId id);
CVideoPreset GetVideoPreset(VideoPresetId id);

} // namespace mivo
