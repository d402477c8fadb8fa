#pragma once

#include <string>

// Second opinions from the MediaInfo library, for figures that FFmpeg lacks or gets wrong. The library is loaded on
// first use. Every answer is 0 when the library, the file or the field is missing.

namespace mivo {

/// In seconds.
double MediaInfoGetDuration(const std::wstring& path);

/// Of the first audio stream, in kbit/s.
double MediaInfoGetAudioBitRate(const std::wstring& path);

/// Of the first video stream, in whole kbit/s.
int MediaInfoGetVideoBitRate(const std::wstring& path);

/// The seconds of a text like "HH:MM:SS.mmm".
double ParseDurationText(std::wstring text);

} // namespace mivo
