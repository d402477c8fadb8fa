#pragma once

#include <cstdint>
#include <string>

namespace mivo {

struct VersionNumbers {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;

    bool operator==(const VersionNumbers&) const = default;
};

/// The kernel's version, read once: "6.1.0-18-amd64" gives 6, 1, 0 and 18. Never null.
const VersionNumbers* GetOsVersion();

inline constexpr std::uint32_t kConnectionLan = 2;

/// Whether the machine has a route to the outside; nothing is sent. The flags become kConnectionLan or 0.
bool IsInternetConnected(std::uint32_t* flags = nullptr);

inline constexpr int kExitLogOff = 0;
inline constexpr int kExitShutDown = 1;
inline constexpr int kExitReboot = 2;

/// True when the system accepted the request. Any other mode does nothing.
bool ExitSystem(int mode, bool force);

// Linux has no version blocks, 32-bit subsystem or token privileges. These give the answer of a query that failed.

inline VersionNumbers GetFileVersion(const std::wstring& /*file*/) {
    return {};
}

inline bool IsWow64() {
    return false;
}

inline bool EnablePrivilege(const std::wstring& /*name*/) {
    return false;
}

} // namespace mivo
