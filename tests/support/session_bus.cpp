#include "support/session_bus.h"

#include <stdexcept>

#include "support/temp_dir.h"

namespace mivo::test {
namespace {

/// A session bus that anyone of this user may use, and that knows no services, so it never starts one.
constexpr std::string_view kConfigStart =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <listen>)";
constexpr std::string_view kConfigEnd = "</listen>\n</busconfig>\n";

Arguments StartCommand(const std::filesystem::path& folder, const std::string& address) {
    const std::filesystem::path config = folder / "bus.conf";
    std::filesystem::remove(folder / "bus"); // Left by a bus that was killed.
    WriteFile(config, std::string(kConfigStart) + address + std::string(kConfigEnd));
    // It prints its address once it listens.
    return {"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile", "--print-address=1"};
}

} // namespace

SessionBus::SessionBus(const std::filesystem::path& folder)
    : address_("unix:path=" + (folder / "bus").string()), daemon_(StartCommand(folder, address_)) {
    if (!WaitUntil([&] { return !daemon_.Output().empty() || !daemon_.IsRunning(); }) || !daemon_.IsRunning()) {
        throw std::runtime_error("The session bus did not start\n" + daemon_.Errors());
    }
}

} // namespace mivo::test
