#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mivo {

enum CqDevKind : int {
    DEV_KIND_INPUT = 0,
    DEV_KIND_LOOPBACK = 1, ///< Captures what an output device plays.
    DEV_KIND_OUTPUT = 2,
};

enum CqSmplFmt : int {
    SMPL_FMT_NONE = -1,
    SMPL_FMT_U8 = 0,
    SMPL_FMT_S16 = 1,
    SMPL_FMT_S32 = 2,
    SMPL_FMT_S64 = 3,
    SMPL_FMT_FLT = 4,
    SMPL_FMT_DBL = 5,
};

/// 0 for a value that is no format.
constexpr int BytesPerSample(CqSmplFmt format) {
    constexpr int kWidths[] = {1, 2, 4, 8, 4, 8};
    return format >= SMPL_FMT_U8 && format <= SMPL_FMT_DBL ? kWidths[format] : 0;
}

/// Keys that stand in place of a device's name and are resolved whenever the device is opened.
inline constexpr wchar_t kDefaultCaptureKey[] = L"__device_in_capture_default";
inline constexpr wchar_t kDefaultLoopbackKey[] = L"__device_in_render_default";
inline constexpr wchar_t kDefaultOutputKey[] = L"__device_out_default";

/// What a CaptureCallback returns.
inline constexpr int kStreamContinue = 0;
inline constexpr int kStreamComplete = 1;
inline constexpr int kStreamAbort = 2;

/// Called on the audio thread for every buffer. It holds captured sound, or, for playback, silence to overwrite.
using CaptureCallback = std::function<int(void* buffer, unsigned long frames, CqSmplFmt format, int channels,
                                          int sampleRate, std::intptr_t userValue)>;

/// Describes a device as listed, as wanted or as opened. In a wanted record a number that is 0 means the device's own.
struct CqDevInfo {
    CqDevKind kind = DEV_KIND_LOOPBACK;
    CqSmplFmt sampleFormat = SMPL_FMT_S16;
    std::wstring id;
    std::wstring name; ///< Or a key.
    int inputChannels = 0;
    int outputChannels = 0;
    int sampleRate = 0;
    int sampleWidth = 16; ///< Bits.
    int framesPerBuffer = 0;
    std::intptr_t userValue = 0; ///< Handed to the callback.
    CaptureCallback callback;
};

using DevInfoModifier = std::function<void(CqDevInfo&)>;

} // namespace mivo
