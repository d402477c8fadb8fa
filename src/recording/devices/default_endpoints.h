#pragma once

#include <string>

namespace mivo {

enum class DataFlow { Render = 0, Capture = 1 };

/// The format in which the sound server runs an endpoint.
struct MixFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
};

/// Empty when there is none, or when the sound server doesn't answer at once: the UI thread asks.
std::wstring GetDefaultAudioEndpointId(DataFlow flow);

/// Makes an output or an input the desktop's default. The sound server has one default a flow, for every purpose.
bool SetDefaultAudioEndpoint(const std::wstring& id);

/// All zero when there is no default.
MixFormat GetDefaultMixFormat(DataFlow flow);

} // namespace mivo
