#include "support/pipewire_paced_device.h"

#include <array>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

/// As the rig's program reads it back, to the last digit.
std::string NumberText(double number) {
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{}) {
        throw std::invalid_argument("No text for a number");
    }
    return {text.data(), end};
}

std::string GroupOf(const std::string& id) {
    return "paced." + id;
}

/// The server's number for its node of that name; empty when it has none.
std::string NodeNumber(const std::string& name) {
    const std::string nodes = RunCommand({"pw-cli", "list-objects", "Node"});
    const auto at = nodes.find("node.name = \"" + name + '"');
    const auto number = at == std::string::npos ? at : nodes.rfind("\tid ", at);
    return number == std::string::npos ? std::string() : std::to_string(std::stoi(nodes.substr(number + 4)));
}

/// A null sink of the server's own in the device's group, which its clock drives, made through PipeWire rather than its
/// pulse server, so that it is no pulse module's, which a program would take to keep the server's timer. A source where
/// `mediaClass` says so. It stays until it is destroyed.
std::string CreateNullNode(const std::string& name, const std::string& group, const std::string& description,
                           const char* mediaClass, int rate, int channels) {
    const std::string positions = channels == 1 ? "[ MONO ]" : channels == 2 ? "[ FL FR ]" : "";
    RunCommand({"pw-cli", "create-node", "adapter",
                "{ factory.name = support.null-audio-sink object.linger = true node.name = \"" + name +
                    "\" node.description = \"" + description + "\" media.class = " + mediaClass + " node.group = \"" +
                    group + "\" audio.rate = " + std::to_string(rate) + " audio.channels = " +
                    std::to_string(channels) + (positions.empty() ? "" : " audio.position = " + positions) + " }"});
    std::string number;
    if (!WaitUntil([&] { return !(number = NodeNumber(name)).empty(); })) {
        throw std::runtime_error("The server did not make the node " + name);
    }
    return number;
}

} // namespace

PipeWirePacedDevice::PipeWirePacedDevice(Kind kind, const std::string& id, const std::string& description, int rate,
                                         int channels, double drift)
    : sink_(kind == Kind::Speakers ? id : id + "_room") {
    const std::string group = GroupOf(sink_);
    nodes_.push_back(
        CreateNullNode(sink_, group, kind == Kind::Speakers ? description : sink_, "Audio/Sink", rate, channels));
    Arguments clock{MIVO_PACED_DEVICE, group, std::to_string(rate), NumberText(drift)};
    if (kind == Kind::Microphone) {
        // It hears its room's monitor, channel by channel, and the clock plays into the room.
        nodes_.push_back(CreateNullNode(id, group, description, "Audio/Source/Virtual", rate, channels));
        const std::vector<std::string> positions =
            channels == 1 ? std::vector<std::string>{"MONO"} : std::vector<std::string>{"FL", "FR"};
        for (const std::string& position : positions) {
            RunCommand({"pw-link", sink_ + ":monitor_" + position, id + ":input_" + position});
        }
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr) {
            throw std::logic_error("A paced device needs a PrivateHome");
        }
        sound_ = std::filesystem::path(runtime) / (id + ".sound");
        std::filesystem::remove(sound_);
        clock.insert(clock.end(), {sink_, std::to_string(channels), sound_.string()});
    }
    process_ = std::make_unique<Process>(clock, ProcessOptions{.ours = true});
    // The clock shows only to PipeWire's own tools; its player, once it plays into the room.
    const std::string mark = sound_.empty() ? "node.name = \"" + group + ".clock\"" : sink_ + ".player:output_";
    const auto started = [&] {
        const Arguments look =
            sound_.empty() ? Arguments{"pw-cli", "list-objects", "Node"} : Arguments{"pw-link", "-l"};
        return !process_->IsRunning() || RunCommand(look).find(mark) != std::string::npos;
    };
    if (!WaitUntil(started) || !process_->IsRunning()) {
        throw std::runtime_error("The clock of the paced device " + id + " did not start\n" + process_->Errors());
    }
}

PipeWirePacedDevice::~PipeWirePacedDevice() {
    // What its clock told of late cycles.
    if (const char* debug = std::getenv("MIVO_DEBUG"); debug != nullptr && std::string_view(debug) == "1") {
        std::cerr << process_->Errors();
    }
    process_.reset();
    // Where the server is gone, so are they.
    for (const std::string& node : nodes_) {
        Process({"pw-cli", "destroy", node}).Wait();
    }
    if (!sound_.empty()) {
        std::filesystem::remove(sound_);
    }
}

void PipeWirePacedDevice::Play(const Sound& sound) {
    if (sound_.empty()) {
        throw std::logic_error("Only a paced microphone plays what is in front of it");
    }
    std::filesystem::path next = sound_;
    next += ".next";
    WriteFile(next, sound.Bytes());
    std::filesystem::rename(next, sound_);
    process_->Signal(SIGHUP);
}

} // namespace mivo::test
