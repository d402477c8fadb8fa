#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/tasks/state_util.h"
#include "platform/os/semaphore.h"
#include "recording/capture/bounded_queue.h"
#include "recording/capture/commands.h"

namespace mivo {

/// The bits of an output recorder's state.
enum RecorderState : int {
    RECORDER_RECORDING = 1,
    RECORDER_STOPPING = 2,
    RECORDER_PAUSED = 4,
};

/// All that the threads of an output recorder share.
struct RecorderLink {
    /// Five minutes of both sources' 10 ms frames: a disk may stall for that long before sound is lost.
    static constexpr int kQueueCapacity = 60000;

    RecorderLink() { commands.SetCapacity(kQueueCapacity); }

    CStateUtil state;
    CBoundedQueue<std::shared_ptr<ICmd>> commands;
    /// Released after each command and for a stop, so that the output thread is never more than a frame behind.
    os::Semaphore wakeUp;
    std::atomic<std::int64_t> recordedMs = 0; ///< Pushed into the effects, in all files.
    std::atomic<std::int64_t> fileMs = 0;     ///< Handed to the encoder for the current file.
};

} // namespace mivo
