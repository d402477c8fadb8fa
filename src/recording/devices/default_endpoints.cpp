/*
 * Looks up the default output or input in a listing requested anew for each call, and makes an
 * endpoint the default by its id. Nothing is kept between calls, so an id and a format fetched one
 * after the other may belong to different endpoints. Both getters share one lookup with a bounded
 * wait.
 */
#include "recording/devices/default_endpoints.h"

#include "foundation/text/encoding.h"
#include "platform/audio/endpoints.h"
#include "platform/os/build_speed.h"

namespace mivo {
namespace {

using audio::EndpointKind;

/// Long enough for a server that is merely busy.
constexpr std::chrono::milliseconds kPatience{150 * os::kBuildSlowness};

/// An empty record when there is none.
audio::Endpoint DefaultEndpoint(DataFlow flow) {
    const audio::Endpoints endpoints = audio::ListEndpoints(kPatience);
    const auto* found =
        audio::FindDefault(endpoints, flow == DataFlow::Render ? EndpointKind::Output : EndpointKind::Input);
    // Returned as a copy, because `found` points into the local list.
    return found ? *found : audio::Endpoint{};
}

} // namespace

std::wstring GetDefaultAudioEndpointId(DataFlow flow) {
    return Utf8ToWide(DefaultEndpoint(flow).id);
}

bool SetDefaultAudioEndpoint(const std::wstring& id) {
    const audio::Endpoints endpoints = audio::ListEndpoints();
    // Callers give no kind, so the id is sought among the outputs first and then among the inputs.
    for (const EndpointKind kind : {EndpointKind::Output, EndpointKind::Input}) {
        if (const auto* endpoint = audio::FindById(endpoints, kind, WideToUtf8(id))) {
            return audio::MakeDefault(*endpoint);
        }
    }
    return false;
}

MixFormat GetDefaultMixFormat(DataFlow flow) {
    const audio::Endpoint endpoint = DefaultEndpoint(flow);
    return {endpoint.channels, endpoint.sampleRate, endpoint.bitsPerSample, endpoint.isFloat};
}

} // namespace mivo
