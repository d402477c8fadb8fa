#include "support/private_home.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace mivo::test {

PrivateHome::PrivateHome() {
    constexpr std::pair<const char*, const char*> kFolders[] = {
        {"HOME", "home"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_RUNTIME_DIR", "run"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& [variable, name] : kFolders) {
        const auto folder = root_ / name;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv(variable, folder.c_str(), 1);
    }
    const std::string absent = root_ / "run/absent";
    setenv("PULSE_SERVER", ("unix:" + (root_ / "run/pulse.sock").string()).c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + absent).c_str(), 1);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1); // The web engine has none for root.
    }
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "http_proxy",
                                 "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        unsetenv(variable);
    }
}

} // namespace mivo::test
