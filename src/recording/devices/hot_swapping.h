#pragma once

#include <array>
#include <string>

namespace mivo {

/// Both texts are empty in a notice about no endpoint, such as the loss of the last default.
struct HotSwapDeviceInfo {
    std::wstring name;
    std::wstring id;
    std::array<int, 2> reserved{};
};

/// Hears of changes of the endpoints, on the notification thread, which it must not hold up.
class HotSwappingInterface {
public:
    virtual void OnDeviceActive(const HotSwapDeviceInfo& /*device*/) {}
    virtual void OnDeviceUnplugged(const HotSwapDeviceInfo& /*device*/) {}
    virtual void OnDeviceDisabled(const HotSwapDeviceInfo& /*device*/) {}
    virtual void OnDeviceNotPresent(const HotSwapDeviceInfo& /*device*/) {}
    /// For any other state.
    virtual void OnDeviceStateChanged(const HotSwapDeviceInfo& /*device*/, int /*state*/) {}
    /// `flow` is "eRender" or "eCapture".
    virtual void OnDefaultDeviceChanged(const HotSwapDeviceInfo& /*device*/, const std::wstring& /*flow*/) {}
    virtual ~HotSwappingInterface() = default;
};

} // namespace mivo
