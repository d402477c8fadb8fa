#pragma once

#include <string>

namespace mivo::os {

struct KernelInfo {
    std::string release; ///< Such as "6.1.0-18-amd64".
    std::string machine; ///< Such as "x86_64".
};

KernelInfo QueryKernel();

/// The distribution's display name from os-release; empty when there is none.
std::string DistributionName();
/// The same from a text in the format of os-release, whose values are bare or in either kind of quotes.
std::string ParseDistributionName(const std::string& osRelease);

/// The firmware's SMBIOS structures. Most systems let only root read them; then there are none.
std::string ReadFirmwareTables();

/// The installation's machine id, which must not leave the machine as it is; empty when there is none.
std::string MachineId();

/// Whether there is a default route. Sends nothing.
bool HasDefaultRoute();

enum class SessionEnd { LogOff, PowerOff, Reboot };

/// Asks the login manager, which decides whether this user may, and waits for its answer. `force` overrides the
/// programs that object.
bool EndSession(SessionEnd end, bool force);

} // namespace mivo::os
