#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace mivo::test {

/// The processes of one run of a sound server: a PulseAudio, or a PipeWire with WirePlumber and PipeWire's pulse
/// server. Either is then driven through pactl alone. Each process dies with the thread that started it, and nothing
/// here starts one that the rig would not know of.
class ServerProcesses {
public:
    /// Both return once the server answers pactl on `socket`, with no device yet.
    static ServerProcesses PulseAudio(const std::string& socket);
    /// Its configuration, and the state that WirePlumber keeps, go into `folder`. It uses no sound hardware, no
    /// portal and no real-time scheduling, so that it runs alike on any machine.
    static ServerProcesses PipeWire(const std::string& socket, const std::string& busAddress,
                                    const std::filesystem::path& folder);

    ServerProcesses(ServerProcesses&&) = default;
    ServerProcesses& operator=(ServerProcesses&&) = default;
    /// Ends the processes, the last started first.
    ~ServerProcesses();

    /// Without warning.
    void Kill();
    /// Stops them in their tracks, so that every call into the server waits, or lets them go on.
    void SetFrozen(bool frozen);

private:
    ServerProcesses() = default;

    void Start(const Arguments& arguments, const ProcessOptions& options = {});
    /// Throws, with what each process has said, unless the condition comes to hold.
    template <class Condition>
    void AwaitStart(const std::string& what, Condition started) const;

    std::vector<std::unique_ptr<Process>> processes_; ///< In the order they started.
};

} // namespace mivo::test
