/*
 * Redirects a process's surroundings into one temporary folder: it sets the variables that name
 * the user's folders, the sound server and the message bus, and removes those that name a display,
 * a PipeWire remote or a proxy. The constructor records its object in `current`, through which the
 * static EmptyHome finds that folder. Both make their folders from one table, so an emptied home
 * has the same shape as a new one.
 */
#include "support/private_home.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace mivo::test {
namespace {

constexpr std::pair<const char*, const char*> kFolders[] = {
    {"HOME", "home"},
    {"XDG_CACHE_HOME", "home/.cache"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_STATE_HOME", "home/.local/state"},
    {"XDG_RUNTIME_DIR", "run"},
    {"TMPDIR", "tmp"},
};
constexpr char kHome[] = "home";
constexpr char kClientConfig[] = "run/pulse-client.conf";

const PrivateHome* current = nullptr;

void MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // XDG_RUNTIME_DIR has to be open to its owner alone, while create_directories leaves the mode
    // to the umask.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

} // namespace

PrivateHome::PrivateHome() {
    for (const auto& [variable, name] : kFolders) {
        MakeFolder(root_ / name);
        setenv(variable, (root_ / name).c_str(), 1);
    }
    // Nothing here makes this path, so a client of the session bus finds no socket.
    const std::string absent = root_ / "run/absent";
    setenv("PULSE_SERVER", ("unix:" + (root_ / "run/pulse.sock").string()).c_str(), 1);
    // A client that finds no server must not start one of its own.
    WriteFile(root_ / kClientConfig, "autospawn = no\n");
    setenv("PULSE_CLIENTCONFIG", (root_ / kClientConfig).c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + absent).c_str(), 1);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1); // The web engine has none for root.
    }
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP",
                                 "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_CONFIG_DIR", "http_proxy",
                                 "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        unsetenv(variable);
    }
    current = this;
}

PrivateHome::~PrivateHome() {
    current = nullptr;
}

void PrivateHome::EmptyHome() {
    if (current == nullptr) {
        throw std::logic_error("Only a PrivateHome may be emptied");
    }
    for (const auto& entry : std::filesystem::directory_iterator(current->root_ / kHome)) {
        std::filesystem::remove_all(entry.path());
    }
    for (const auto& [variable, name] : kFolders) {
        // "home/.cache" starts with "home" and was just removed, so it is made again; "run" and
        // "tmp" lie outside and keep their content.
        if (std::string_view(name).starts_with(kHome)) {
            MakeFolder(current->root_ / name);
        }
    }
}

} // namespace mivo::test
