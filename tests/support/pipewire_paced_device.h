#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sound.h"

namespace mivo::test {

/// A device of PipeWire's graph that keeps a clock of its own, as a sound card does, which the server's own modules
/// can't make: their timers all keep the system's clock, and a pipe follows the graph's driver, not its writer. The
/// device is made of the server's own null sinks, as the rig's other devices are, in a group of nodes (node.group)
/// whose graph a program of the rig's drives, a cycle each quantum at the nominal rate times 1 + drift against the
/// monotonic clock. Each such device drives a graph of its own. A microphone's clock also plays what is in front of
/// it into its room, in step with its cycles.
///
/// The driver is a node of its own that nothing links to: PipeWire 0.3 doesn't hand over cleanly the sound of a node
/// that a client drives while other clients open and close streams on it, as level meters do. A device made of such a
/// node gave a listener a quantum (5.3 ms) of silence, and mostly lost as much sound, after one in six of those changes
/// (measured with a counting ramp, 42 changes in 30 s; a null sink beside it lost nothing).
///
/// Even so, the graph now and then doesn't tell the driver that a cycle has ended, as a meter opens or closes: about
/// one change in five (measured). The driver then triggers the next cycle when it is due, as the server's own timers
/// do. Waiting for the missing word, four cycles long, and then catching up cost a listener one or two quanta of sound
/// each time, which read as a latency that stepped by a quantum (measured with a counting ramp).
///
/// Its cycles run on a data thread in real time, and its main thread in real time below that: an ordinary thread
/// beside 15 busy loops woke the cycles up to 22 ms late, and an ordinary main thread, which the data thread now and
/// then waits for, held them up to 31 ms. Even so, now and then the whole machine holds every real-time thread up by
/// 10 to 17 ms (measured: two rigs' clocks at the same moment). A card's sound then waits in its buffer, and so does
/// this device's: its clock catches up, a cycle at a time, never over a cycle that is still running. Before it
/// spaced those cycles, a listener lost two quanta or came a quantum later for good after such a moment (measured).
class PipeWirePacedDevice {
public:
    enum class Kind {
        /// A null sink, whose monitor delivers what is played into it at the device's pace.
        Speakers,
        /// A null source that hears the monitor of its room, the null sink "<id>_room".
        Microphone,
    };

    /// Returns once the device, its room and its clock are there.
    PipeWirePacedDevice(Kind kind, const std::string& id, const std::string& description, int rate, int channels,
                        double drift);
    PipeWirePacedDevice(const PipeWirePacedDevice&) = delete;
    PipeWirePacedDevice& operator=(const PipeWirePacedDevice&) = delete;
    /// Ends the device, unless the server has gone already.
    ~PipeWirePacedDevice();

    /// Where sound for the device is played.
    const std::string& Sink() const { return sink_; }

    /// A microphone's sound in front of it, in its own format, over and over from the next cycle on, each frame at its
    /// place against the device's clock; an empty one plays silence.
    void Play(const Sound& sound);

private:
    std::string sink_;
    std::vector<std::string> nodes_;   ///< The server's numbers for the device's nodes.
    std::filesystem::path sound_;      ///< A microphone's: what its clock plays into its room.
    std::unique_ptr<Process> process_; ///< The clock, which ends with it.
};

} // namespace mivo::test
