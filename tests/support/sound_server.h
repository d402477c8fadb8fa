#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/paced_pipe.h"
#include "support/pipewire_paced_device.h"
#include "support/process.h"
#include "support/server_processes.h"
#include "support/session_bus.h"
#include "support/sound.h"

namespace mivo::test {

/// Collects what a source of the server delivers, from its construction on, through a program of the server's own.
class Listener {
public:
    /// A sink is heard as "<its id>.monitor".
    explicit Listener(const std::string& source, int rate = 48000, int channels = 2);

    Sound Heard() const;

private:
    Sound format_;
    Process process_;
};

/// A sound server of the test's own, where PrivateHome has pointed this process and its children: PulseAudio, or
/// PipeWire with its pulse server, which this process and its children reach through libpulse alike.
///
/// It starts with the default output "speakers" (named "Speakers") and the default input "mic" ("Microphone"), both
/// 48000 Hz stereo. Each microphone hears a room: a sink that is listed as one more output.
class SoundServer {
public:
    static constexpr const char* kSpeakers = "speakers";
    static constexpr const char* kMic = "mic";

    struct Device {
        std::string id;
        std::string name; ///< When empty, the id.
        /// A microphone on PipeWire has the graph's rate, 48000 Hz, whatever its room's: its pulse server makes a
        /// remap of no other rate that still carries sound.
        int rate = 48000;
        int channels = 2;
    };

    enum class Kind { PulseAudio, PipeWire };
    /// As MIVO_TEST_SOUND_SERVER names it, "pulseaudio" or "pipewire", so that a whole test program can run on either;
    /// PulseAudio when it is not set.
    static Kind DefaultKind();

    explicit SoundServer(Kind kind = DefaultKind());

    Kind GetKind() const { return kind_; }

    /// Kills the server and all that plays into it, without warning.
    void Kill();
    /// Starts a new server with the two first devices.
    void Restart();
    /// Stops the server in its tracks, every process of it that carries sound or answers calls, or lets it go on.
    void SetFrozen(bool frozen);

    void PlugSpeakers(const Device& device);
    void PlugMicrophone(const Device& device);
    /// Devices with clocks of their own, as a card's are, `drift` faster than the monotonic clock: speakers whose
    /// sound a thread of the test takes at that pace, so that their monitor delivers at it, and a microphone whose
    /// sound a thread gives at that pace. The microphone plays what Play() puts in front of it, over and over, with
    /// each frame at its place against the pace (a tone's phase tells when it was given), and silence before. Neither
    /// is on the server's timer, nor on one clock with any other device. On PipeWire each is a null sink, or a null
    /// source that hears its room, in a graph that a clock of the rig's drives (PipeWirePacedDevice).
    void PlugPacedSpeakers(const Device& device, double drift);
    void PlugPacedMicrophone(const Device& device, double drift);
    /// Plugs the microphone "twin", which hears the speakers' own sound with the two channels swapped, and makes it the
    /// default: a file of both sources then holds each source's copy of one sound in a channel of its own, and the
    /// server hands both copies over at the same moment. Returns its id.
    std::string PlugSwappedTwin();
    /// Also ends what the test plays into it, which the server would move to another device.
    void Unplug(const std::string& id);
    void SetDefaultSpeakers(const std::string& id);
    void SetDefaultMicrophone(const std::string& id);

    /// Plays the sound again and again, for up to two minutes (in front of a paced microphone for as long as it is
    /// plugged), through speakers or in front of a microphone, in place of what the test played there before. It
    /// returns when the server is playing it. In the device's own rate and channels it arrives bit for bit.
    void Play(const std::string& id, const Sound& sound);
    void PlayOnce(const std::string& id, const Sound& sound);
    void StopPlaying(const std::string& id);

    /// How many programs' streams capture, or play; those of Play() count too.
    int CountCaptureStreams() const;
    int CountPlaybackStreams() const;

private:
    struct Plugged {
        std::string sink;                 ///< Where sound for the device is played.
        std::vector<std::string> modules; ///< The newest first.
        std::unique_ptr<Process> player;
        std::string stream;                         ///< The server's number for the player's stream.
        std::unique_ptr<PacedPipe> reader;          ///< Paced speakers' far end.
        std::unique_ptr<PacedPipe> writer;          ///< A paced microphone's, which plays in place of `player`.
        std::unique_ptr<PipeWirePacedDevice> paced; ///< On PipeWire, a paced device's clock and nodes.
    };

    /// The fifo of a paced device, before its module is loaded.
    std::filesystem::path PacedFifo(const std::string& id) const;

    void PlugPipeWirePaced(PipeWirePacedDevice::Kind kind, const Device& device, double drift);
    /// On PipeWire: whose clock plays what is in front of it.
    bool IsPacedMicrophone(const std::string& id) const;
    void StartPlayer(const std::string& id, const Sound& format, const std::string& bytes);

    Kind kind_;
    std::unique_ptr<SessionBus> bus_; ///< Only PipeWire's; it outlives each run of the server.
    std::optional<ServerProcesses> server_;
    std::map<std::string, Plugged> devices_;
};

/// Runs pactl against the test's server and returns what it prints.
std::string Pactl(const Arguments& arguments);

/// Stops every thread of this process for that long.
void FreezeThisProcess(std::chrono::milliseconds duration);

} // namespace mivo::test
