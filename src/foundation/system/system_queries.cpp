#include "foundation/system/system_queries.h"

#include <cstdio>

#include "platform/os/system_info.h"

namespace mivo {

const VersionNumbers* GetOsVersion() {
    static const VersionNumbers version = [] {
        VersionNumbers numbers;
        std::sscanf(os::QueryKernel().release.c_str(), "%d.%d.%d-%d", &numbers.major, &numbers.minor, &numbers.build,
                    &numbers.revision);
        return numbers;
    }();
    return &version;
}

bool IsInternetConnected(std::uint32_t* flags) {
    const bool connected = os::HasDefaultRoute();
    if (flags) {
        *flags = connected ? kConnectionLan : 0;
    }
    return connected;
}

bool ExitSystem(int mode, bool force) {
    switch (mode) {
    case kExitLogOff:
        return os::EndSession(os::SessionEnd::LogOff, force);
    case kExitShutDown:
        return os::EndSession(os::SessionEnd::PowerOff, force);
    case kExitReboot:
        return os::EndSession(os::SessionEnd::Reboot, force);
    default:
        return false;
    }
}

} // namespace mivo
