#include "platform/audio/endpoints.h"

#include <algorithm>

#include "platform/audio/server_connection.h"

namespace mivo::audio {

Endpoints ListEndpoints(std::chrono::milliseconds patience) {
    return TryListEndpoints(patience).value_or(Endpoints{});
}

std::optional<Endpoints> TryListEndpoints(std::chrono::milliseconds patience) {
    ServerConnection server(-1, patience);
    if (!server.IsConnected()) {
        return server.IsStillConnecting() ? std::nullopt : std::optional(Endpoints{});
    }
    return server.ListEndpoints(patience);
}

const Endpoint* FindDefault(const Endpoints& endpoints, EndpointKind kind) {
    const auto found =
        std::ranges::find_if(endpoints, [&](const Endpoint& e) { return e.kind == kind && e.isDefault; });
    return found == endpoints.end() ? nullptr : &*found;
}

const Endpoint* FindById(const Endpoints& endpoints, EndpointKind kind, std::string_view id) {
    const auto found = std::ranges::find_if(endpoints, [&](const Endpoint& e) { return e.kind == kind && e.id == id; });
    return found == endpoints.end() ? nullptr : &*found;
}

bool MakeDefault(const Endpoint& endpoint) {
    return ServerConnection().MakeDefault(endpoint);
}

} // namespace mivo::audio
