#pragma once

#include <string>

namespace mivo {

// The engine's own error codes. Any other negative code is one of FFmpeg's.
inline constexpr int kErrorOpenDevice = 1;
inline constexpr int kErrorCreateFile = -1;
inline constexpr int kErrorOpenEncoder = -2;
inline constexpr int kErrorNoEncoder = -13;
inline constexpr int kErrorEncodeParameters = -22;
inline constexpr int kErrorChainInit = -50;
inline constexpr int kErrorChainReset = -51;
inline constexpr int kErrorEffectStart = -52;
inline constexpr int kErrorDiskFull = -53;
inline constexpr int kErrorNoEncoderContext = -80;

/// The user's text for an error code: ours where we have one, else FFmpeg's. Empty only for 0.
std::wstring RecorderErrorText(int code);

} // namespace mivo
