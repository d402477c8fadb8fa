#include "support/server_processes.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "support/temp_dir.h"

namespace mivo::test {
namespace {

/// Debian's own configuration without the portal and the X11 bell, and without the settings for virtual machines, so
/// that the graph runs with the same quanta on any machine. The threads that carry the sound run in real time where the
/// machine lets them, as on a desktop, without asking the system's bus.
constexpr std::string_view kPipeWireConfig = R"(context.properties = {
    link.max-buffers = 16
    core.daemon = true
    core.name = pipewire-0
    default.clock.min-quantum = 16
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-rt args = { rtportal.enabled = false rtkit.enabled = false } flags = [ nofail ] }
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-profiler }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-device-factory }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver node.group = pipewire.dummy
               priority.driver = 20000 } }
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Freewheel-Driver node.group = pipewire.freewheel
               priority.driver = 19000 node.freewheel = true } }
]
)";

/// Without the sink that Debian's configuration loads while there is no other, which the PulseAudio rig doesn't have
/// either; real time as above; the socket follows.
constexpr std::string_view kPulseConfig = R"(context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-rt args = { rtportal.enabled = false rtkit.enabled = false } flags = [ nofail ] }
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse }
]
pulse.properties = {
    server.address = [ )";
constexpr std::string_view kPulseConfigEnd = " ]\n}\n";

/// Debian's own without the real-time module and Bluetooth.
constexpr std::string_view kWirePlumberConfig = R"(context.properties = {
    log.level = 2
    wireplumber.script-engine = lua-scripting
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-session-manager }
]
wireplumber.components = [
    { name = libwireplumber-module-lua-scripting, type = module }
    { name = main.lua, type = config/lua }
    { name = policy.lua, type = config/lua }
]
)";

/// Read after Debian's settings in main.lua.d and before they take effect: no sound cards, cameras or portal, and no
/// defaults, targets or volumes kept from one run of the server to the next, as with the PulseAudio rig.
constexpr std::string_view kWirePlumberSettings = R"(alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
device_defaults.properties["use-persistent-storage"] = false
device_defaults.properties["auto-echo-cancel"] = false
stream_defaults.properties["restore-props"] = false
stream_defaults.properties["restore-target"] = false
)";

bool Succeeds(const Arguments& command) {
    return Process(command).Wait() == 0;
}

} // namespace

ServerProcesses ServerProcesses::PulseAudio(const std::string& socket) {
    ServerProcesses server;
    std::filesystem::remove(socket);
    server.Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm", "--use-pid-file=no",
                  "--realtime=no", "--high-priority=no", "-L",
                  "module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    server.AwaitStart("The sound server", [&] {
        return std::filesystem::exists(socket) && Succeeds({"pactl", "info"});
    });
    return server;
}

ServerProcesses ServerProcesses::PipeWire(const std::string& socket, const std::string& busAddress,
                                          const std::filesystem::path& folder) {
    const std::filesystem::path pipewireConfig = folder / "pipewire";
    const std::filesystem::path wireplumberConfig = folder / "config";
    WriteFile(pipewireConfig / "pipewire.conf", kPipeWireConfig);
    WriteFile(pipewireConfig / "pipewire-pulse.conf",
              std::string(kPulseConfig) + "\"unix:" + socket + '"' + std::string(kPulseConfigEnd));
    WriteFile(wireplumberConfig / "wireplumber/wireplumber.conf", kWirePlumberConfig);
    WriteFile(wireplumberConfig / "wireplumber/main.lua.d/51-test-rig.lua", kWirePlumberSettings);

    const std::string bus = "DBUS_SESSION_BUS_ADDRESS=" + busAddress;
    // PIPEWIRE_CONFIG_DIR is the only place where they look then.
    const ProcessOptions pipewire{.environment = {bus, "PIPEWIRE_CONFIG_DIR=" + pipewireConfig.string()}};
    ServerProcesses server;
    std::filesystem::remove(socket);
    server.Start({"pipewire"}, pipewire);
    server.AwaitStart("PipeWire", [] { return Succeeds({"pw-cli", "info", "0"}); });
    // WirePlumber looks in its XDG_CONFIG_HOME first, then in Debian's folders.
    server.Start({"wireplumber"}, {.environment = {bus, "XDG_CONFIG_HOME=" + wireplumberConfig.string(),
                                                   "XDG_STATE_HOME=" + (folder / "state").string()}});
    server.Start({"pipewire-pulse"}, pipewire);
    // Defaults can be set once WirePlumber has made its metadata.
    server.AwaitStart("PipeWire's pulse server and WirePlumber", [&] {
        return std::filesystem::exists(socket) && Succeeds({"pactl", "info"}) &&
               RunCommand({"pw-metadata", "--name", "default"}).starts_with("Found");
    });
    return server;
}

ServerProcesses::~ServerProcesses() {
    while (!processes_.empty()) {
        processes_.pop_back();
    }
}

void ServerProcesses::Kill() {
    for (const auto& process : processes_) {
        process->Signal(SIGKILL);
    }
    processes_.clear();
}

void ServerProcesses::SetFrozen(bool frozen) {
    for (const auto& process : processes_) {
        process->Signal(frozen ? SIGSTOP : SIGCONT);
    }
}

void ServerProcesses::Start(const Arguments& arguments, const ProcessOptions& options) {
    processes_.push_back(std::make_unique<Process>(arguments, options));
}

template <class Condition>
void ServerProcesses::AwaitStart(const std::string& what, Condition started) const {
    const auto running = [&] {
        return std::ranges::all_of(processes_, [](const auto& process) { return process->IsRunning(); });
    };
    if (!WaitUntil([&] { return !running() || started(); }) || !running()) {
        std::string errors;
        for (const auto& process : processes_) {
            errors += process->Errors();
        }
        throw std::runtime_error(what + " did not start\n" + errors);
    }
}

} // namespace mivo::test
