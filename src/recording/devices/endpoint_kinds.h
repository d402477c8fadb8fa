#pragma once

#include <optional>
#include <string_view>

#include "platform/audio/endpoints.h"
#include "recording/devices/dev_info.h"

namespace mivo {

static_assert(static_cast<int>(audio::EndpointKind::Input) == DEV_KIND_INPUT &&
              static_cast<int>(audio::EndpointKind::Loopback) == DEV_KIND_LOOPBACK &&
              static_cast<int>(audio::EndpointKind::Output) == DEV_KIND_OUTPUT);

constexpr audio::EndpointKind ToEndpointKind(CqDevKind kind) {
    return static_cast<audio::EndpointKind>(kind);
}

constexpr CqDevKind ToDevKind(audio::EndpointKind kind) {
    return static_cast<CqDevKind>(kind);
}

/// The kind of device whose default a key stands for; nothing for a name that is no key.
constexpr std::optional<CqDevKind> KindOfKey(std::wstring_view name) {
    constexpr std::wstring_view kKeyOfKind[] = {kDefaultCaptureKey, kDefaultLoopbackKey, kDefaultOutputKey};
    for (const CqDevKind kind : {DEV_KIND_INPUT, DEV_KIND_LOOPBACK, DEV_KIND_OUTPUT}) {
        if (name == kKeyOfKind[kind]) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace mivo
