#pragma once

#include <filesystem>
#include <string>

#include "support/process.h"

namespace mivo::test {

/// A session bus of the rig's own, in a folder of its own. It starts no service on demand, so that nothing runs on it
/// that the rig did not start itself.
class SessionBus {
public:
    /// Returns once the bus takes connections.
    explicit SessionBus(const std::filesystem::path& folder);

    /// For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return address_; }

private:
    std::string address_;
    Process daemon_;
};

} // namespace mivo::test
