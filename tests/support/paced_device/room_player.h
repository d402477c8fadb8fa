#pragma once

#include <pipewire/pipewire.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "owners.h"

/// Plays what a file holds into a node of the device's graph, over and over, as sound in front of a microphone: signed
/// 16-bit frames of the device's rate and channels. Frame k of it always plays at a position of the device's clock that
/// is k frames past a whole number of its lengths, so that a tone's phase tells when it was played. An empty file, or
/// none, plays silence. The room has the graph's rate, as a paced microphone on PipeWire has.
class RoomPlayer {
public:
    RoomPlayer(pw_core* core, pw_loop* dataLoop, const std::string& room, uint32_t rate, uint32_t channels,
               std::filesystem::path sound);
    RoomPlayer(const RoomPlayer&) = delete;
    RoomPlayer& operator=(const RoomPlayer&) = delete;
    ~RoomPlayer() = default;

    /// On the main thread: plays what the file holds now, from the next cycle on.
    void Reload();

private:
    using Frames = std::vector<int16_t>;

    // On the data thread.
    static void OnProcess(void* data);
    static int Swap(spa_loop* loop, bool async, uint32_t seq, const void* data, size_t size, void* user);
    static void OnIoChanged(void* data, uint32_t id, void* area, uint32_t size);
    static int SetPosition(spa_loop* loop, bool async, uint32_t seq, const void* data, size_t size, void* user);

    static const pw_stream_events kEvents;

    pw_loop* dataLoop_;
    uint32_t channels_;
    std::filesystem::path sound_;
    StreamPtr stream_;
    spa_hook listener_{};
    std::shared_ptr<const Frames> next_; ///< The main thread's, until Swap() hands it over.
    // The data thread's.
    std::shared_ptr<const Frames> playing_;
    spa_io_position* position_ = nullptr;
};
