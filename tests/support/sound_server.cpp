#include "support/sound_server.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace mivo::test {
namespace {

constexpr double kLongestPlaySeconds = 120;

std::string SocketPath() {
    constexpr std::string_view kScheme = "unix:";
    const char* server = std::getenv("PULSE_SERVER");
    if (server == nullptr || !std::string_view(server).starts_with(kScheme)) {
        throw std::logic_error("A sound server needs a PrivateHome");
    }
    return server + kScheme.size();
}

/// The private runtime folder. TMPDIR and XDG_RUNTIME_DIR stay when a test empties its home.
std::filesystem::path RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
        throw std::logic_error("A sound server needs a PrivateHome");
    }
    return runtime;
}

/// Where PipeWire's configuration, state and session bus go.
std::filesystem::path RigFolder() {
    return RuntimeFolder() / "pipewire-rig";
}

Arguments RawStreamCommand(const char* program, const std::string& device, const Sound& format, int latencyMs) {
    return {program,
            "--raw",
            "--format=s16ne",
            "--device=" + device,
            "--rate=" + std::to_string(format.rate),
            "--channels=" + std::to_string(format.channels),
            "--latency-msec=" + std::to_string(latencyMs)};
}

/// The server's number for the process's stream; empty when a short sound is over before its stream is seen.
/// `kind` is "sink-inputs" or "source-outputs".
std::string WaitForStream(Process& process, const char* kind) {
    const std::string mark = "application.process.id = \"" + std::to_string(process.Id()) + '"';
    std::string number;
    const auto found = [&] {
        const std::string streams = Pactl({"list", kind});
        if (const auto at = streams.find(mark); at != std::string::npos) {
            number = std::to_string(std::stoi(streams.substr(streams.rfind(" #", at) + 2)));
        }
        return !number.empty() || !process.IsRunning();
    };
    if (!WaitUntil(found) || process.Wait({}).value_or(0) != 0) {
        throw std::runtime_error("The test's own stream did not start\n" + process.Errors());
    }
    return number;
}

std::string LoadModule(const Arguments& moduleAndArguments) {
    Arguments command{"load-module"};
    command.insert(command.end(), moduleAndArguments.begin(), moduleAndArguments.end());
    return std::to_string(std::stoi(Pactl(command)));
}

std::string Described(const std::string& key, const SoundServer::Device& device) {
    return key + "='device.description=\"" + (device.name.empty() ? device.id : device.name) + "\"'";
}

std::string LoadSink(const SoundServer::Device& device) {
    return LoadModule({"module-null-sink", "sink_name=" + device.id, "rate=" + std::to_string(device.rate),
                       "channels=" + std::to_string(device.channels), "norewinds=1",
                       Described("sink_properties", device)});
}

/// PipeWire's pulse server shows a new default once WirePlumber has taken it; PulseAudio at once.
void SetDefault(const char* command, const char* query, const std::string& id) {
    Pactl({command, id});
    if (!WaitUntil([&] { return Pactl({query}) == id + '\n'; })) {
        throw std::runtime_error(std::string("The server did not take the default ") + id);
    }
}

int CountLines(const std::string& text) {
    return static_cast<int>(std::ranges::count(text, '\n'));
}

/// The second column of the line of `pactl list short KIND` whose first is `key`; empty when there is none.
std::string ShortListValue(const char* kind, const std::string& key) {
    std::istringstream lines(Pactl({"list", "short", kind}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream columns(line);
        std::string first;
        std::string second;
        if (columns >> first >> second && first == key) {
            return second;
        }
    }
    return {};
}

/// The name of the sink that plays a stream of the server's; empty when the stream has ended.
std::string SinkOfStream(const std::string& stream) {
    const std::string sink = ShortListValue("sink-inputs", stream);
    return sink.empty() ? sink : ShortListValue("sinks", sink);
}

} // namespace

Listener::Listener(const std::string& source, int rate, int channels)
    : format_{rate, channels}, process_(RawStreamCommand("parec", source, format_, 50)) {
    WaitForStream(process_, "source-outputs");
}

Sound Listener::Heard() const {
    return Sound::FromBytes(process_.Output(), format_.rate, format_.channels);
}

SoundServer::Kind SoundServer::DefaultKind() {
    constexpr std::pair<std::string_view, Kind> kKinds[] = {{"pulseaudio", Kind::PulseAudio},
                                                            {"pipewire", Kind::PipeWire}};
    const char* name = std::getenv("MIVO_TEST_SOUND_SERVER");
    if (name == nullptr || *name == '\0') {
        return Kind::PulseAudio;
    }
    const auto* kind = std::ranges::find(kKinds, std::string_view(name), &std::pair<std::string_view, Kind>::first);
    if (kind == std::end(kKinds)) {
        throw std::invalid_argument(std::string("MIVO_TEST_SOUND_SERVER names no sound server: ") + name);
    }
    return kind->second;
}

SoundServer::SoundServer(Kind kind) : kind_(kind) {
    Restart();
}

void SoundServer::Kill() {
    if (server_) {
        server_->Kill();
    }
    server_.reset();
    devices_.clear();
}

void SoundServer::Restart() {
    Kill();
    const std::string socket = SocketPath();
    if (kind_ == Kind::PulseAudio) {
        server_ = ServerProcesses::PulseAudio(socket);
    } else {
        const std::filesystem::path folder = RigFolder();
        if (!bus_) {
            bus_ = std::make_unique<SessionBus>(folder);
        }
        server_ = ServerProcesses::PipeWire(socket, bus_->Address(), folder);
    }
    PlugSpeakers({kSpeakers, "Speakers"});
    SetDefaultSpeakers(kSpeakers);
    PlugMicrophone({kMic, "Microphone"});
    SetDefaultMicrophone(kMic);
}

void SoundServer::SetFrozen(bool frozen) {
    server_->SetFrozen(frozen);
}

void SoundServer::PlugSpeakers(const Device& device) {
    devices_[device.id] = {device.id, {LoadSink(device)}};
}

void SoundServer::PlugMicrophone(const Device& device) {
    const std::string room = device.id == kMic ? "room" : device.id + "_room";
    const std::string roomModule = LoadSink({room, room, device.rate, device.channels});
    // PulseAudio's remap takes its master's format; PipeWire's has the graph's unless told its channels.
    const std::string micModule =
        LoadModule({"module-remap-source", "master=" + room + ".monitor", "source_name=" + device.id,
                    "channels=" + std::to_string(device.channels), Described("source_properties", device)});
    devices_[device.id] = {room, {micModule, roomModule}};
}

std::filesystem::path SoundServer::PacedFifo(const std::string& id) const {
    if (kind_ != Kind::PulseAudio) {
        throw std::logic_error("Only PulseAudio's paced devices are pipes with a fifo");
    }
    return RuntimeFolder() / (id + ".fifo");
}

void SoundServer::PlugPacedSpeakers(const Device& device, double drift) {
    if (kind_ == Kind::PipeWire) {
        PlugPipeWirePaced(PipeWirePacedDevice::Kind::Speakers, device, drift);
        return;
    }
    const std::filesystem::path fifo = PacedFifo(device.id);
    const std::string module =
        LoadModule({"module-pipe-sink", "sink_name=" + device.id, "file=" + fifo.string(), "format=s16le",
                    "rate=" + std::to_string(device.rate), "channels=" + std::to_string(device.channels),
                    Described("sink_properties", device)});
    devices_[device.id] = {device.id, {module}};
    devices_[device.id].reader =
        std::make_unique<PacedPipe>(fifo, PacedPipe::End::Reader, Sound{device.rate, device.channels}, drift);
}

void SoundServer::PlugPacedMicrophone(const Device& device, double drift) {
    if (kind_ == Kind::PipeWire) {
        PlugPipeWirePaced(PipeWirePacedDevice::Kind::Microphone, device, drift);
        return;
    }
    const std::filesystem::path fifo = PacedFifo(device.id);
    const std::string module =
        LoadModule({"module-pipe-source", "source_name=" + device.id, "file=" + fifo.string(), "format=s16le",
                    "rate=" + std::to_string(device.rate), "channels=" + std::to_string(device.channels),
                    Described("source_properties", device)});
    // It has no room, and so no capture stream of its own: its sink is itself.
    devices_[device.id] = {device.id, {module}};
    devices_[device.id].writer =
        std::make_unique<PacedPipe>(fifo, PacedPipe::End::Writer, Sound{device.rate, device.channels}, drift);
}

void SoundServer::PlugPipeWirePaced(PipeWirePacedDevice::Kind kind, const Device& device, double drift) {
    auto paced = std::make_unique<PipeWirePacedDevice>(kind, device.id, device.name.empty() ? device.id : device.name,
                                                       device.rate, device.channels, drift);
    devices_[device.id] = {.sink = paced->Sink()};
    devices_[device.id].paced = std::move(paced);
}

bool SoundServer::IsPacedMicrophone(const std::string& id) const {
    const Plugged& device = devices_.at(id);
    return device.paced && device.sink != id;
}

std::string SoundServer::PlugSwappedTwin() {
    const std::string id = "twin";
    const std::string module =
        LoadModule({"module-remap-source", "master=" + std::string(kSpeakers) + ".monitor", "source_name=" + id,
                    "channels=2", "master_channel_map=front-right,front-left", "channel_map=front-left,front-right"});
    devices_[id] = {kSpeakers, {module}};
    SetDefaultMicrophone(id);
    return id;
}

void SoundServer::Unplug(const std::string& id) {
    StopPlaying(id);
    devices_.at(id).reader.reset();
    devices_.at(id).writer.reset();
    devices_.at(id).paced.reset();
    for (const std::string& module : devices_.at(id).modules) {
        Pactl({"unload-module", module});
    }
    devices_.erase(id);
}

void SoundServer::SetDefaultSpeakers(const std::string& id) {
    const std::string before = Pactl({"get-default-sink"}); // With its line feed.
    SetDefault("set-default-sink", "get-default-sink", id);
    // The server takes the streams of the old default along to the new one: PulseAudio at once, PipeWire's session
    // manager a moment after the new default shows, and a move back that comes before that is lost. So the test's
    // sounds go back to where it plays them once they have been taken, and are there when this returns. Until then the
    // new default plays them too.
    for (const auto& [device, plugged] : devices_) {
        if (!plugged.player) {
            continue;
        }
        const auto isOn = [&](const std::string& sink) {
            const std::string now = SinkOfStream(plugged.stream);
            return now.empty() || now == sink;
        };
        if (before == plugged.sink + '\n' && before != id + '\n' && !WaitUntil([&] { return isOn(id); })) {
            throw std::runtime_error("The server did not take the test's sound along to " + id);
        }
        // Even then PipeWire may lose a move, so it is made again until it shows.
        const auto movedBack = [&] {
            if (isOn(plugged.sink)) {
                return true;
            }
            Process({"pactl", "move-sink-input", plugged.stream, plugged.sink}).Wait();
            return false;
        };
        if (!WaitUntil(movedBack)) {
            throw std::runtime_error("The test's sound did not come back to " + plugged.sink);
        }
    }
}

void SoundServer::SetDefaultMicrophone(const std::string& id) {
    SetDefault("set-default-source", "get-default-source", id);
}

void SoundServer::Play(const std::string& id, const Sound& sound) {
    if (const auto& writer = devices_.at(id).writer) {
        writer->Play(sound);
        return;
    }
    if (IsPacedMicrophone(id)) {
        devices_.at(id).paced->Play(sound);
        return;
    }
    const std::string once = sound.Bytes();
    std::string bytes = once;
    for (double seconds = sound.Seconds(); seconds < kLongestPlaySeconds; seconds += sound.Seconds()) {
        bytes += once;
    }
    StartPlayer(id, sound, bytes);
}

void SoundServer::PlayOnce(const std::string& id, const Sound& sound) {
    if (devices_.at(id).writer || IsPacedMicrophone(id)) {
        throw std::logic_error("A paced microphone plays its sound over and over");
    }
    StartPlayer(id, sound, sound.Bytes());
}

void SoundServer::StartPlayer(const std::string& id, const Sound& format, const std::string& bytes) {
    // With seconds of sound in the server, a player that gets no processor for a while leaves no gap.
    constexpr int kLatencyMs = 5000;
    StopPlaying(id);
    Plugged& device = devices_.at(id);
    device.player = std::make_unique<Process>(RawStreamCommand("pacat", device.sink, format, kLatencyMs),
                                              ProcessOptions{.input = bytes});
    device.stream = WaitForStream(*device.player, "sink-inputs");
}

void SoundServer::StopPlaying(const std::string& id) {
    Plugged& device = devices_.at(id);
    device.player.reset();
    if (device.writer) {
        device.writer->Play({});
    }
    if (IsPacedMicrophone(id)) {
        device.paced->Play({});
    }
}

int SoundServer::CountCaptureStreams() const {
    // Each microphone but a paced one has a stream of its own, from its room.
    const auto microphones = std::ranges::count_if(
        devices_, [](const auto& entry) { return entry.first != entry.second.sink && !entry.second.paced; });
    return CountLines(Pactl({"list", "short", "source-outputs"})) - static_cast<int>(microphones);
}

int SoundServer::CountPlaybackStreams() const {
    // On PipeWire the pulse server lists a paced device's clock as a stream that plays nowhere, and a paced
    // microphone's player as one more, which plays into its room: a pipe device's reader or writer is neither.
    long clocks = 0;
    for (const auto& [id, device] : devices_) {
        clocks += device.paced ? (IsPacedMicrophone(id) ? 2 : 1) : 0;
    }
    return CountLines(Pactl({"list", "short", "sink-inputs"})) - static_cast<int>(clocks);
}

std::string Pactl(const Arguments& arguments) {
    Arguments command{"pactl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command, {.environment = {"LC_ALL=C"}});
}

void FreezeThisProcess(std::chrono::milliseconds duration) {
    RunCommand({"sh", "-c", "kill -STOP $PPID; sleep " + std::to_string(duration.count()) + "e-3; kill -CONT $PPID"});
}

} // namespace mivo::test
