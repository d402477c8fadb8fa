#pragma once

#include <memory>
#include <string>

#include "platform/os/semaphore.h"

namespace mivo {

enum OutputCallKind : int {
    /// The recording is over. Sent once for every start, and last.
    OUTPUT_CALL_FINISHED = 2,
    /// A file was completed: on a stop, at a split or for lack of disk space.
    OUTPUT_CALL_FILE_CLOSED = 8,
    /// A file could not be created, or ended in an error.
    OUTPUT_CALL_FILE_FAILED = -99999,
};

/// The code with which OUTPUT_CALL_FINISHED reports any failure.
inline constexpr int kRecordingFailed = -99999;

/// Receives the notifications of a recording.
class IOutputCall {
public:
    struct COutputCallInfo {
        int kind = 0; ///< OutputCallKind
        bool flag = true;
        int code = 0;         ///< 0 or kRecordingFailed.
        std::wstring message; ///< For the user; not empty exactly when the code is kRecordingFailed.
        std::wstring path;
        int fileIndex = 0;
        int callerValue = 0;
        std::shared_ptr<os::Semaphore> semaphore;
        /// With OUTPUT_CALL_FILE_FAILED: the file was kept, and plays up to the failure.
        bool holdsSound = false;
    };

    virtual ~IOutputCall() = default;

    /// Called on the output thread while Stop() may be waiting for it, so it must return at once and leave the
    /// recorder alone. A failed start is reported on the thread that called Start(). The result is ignored.
    virtual int OnOutputCall(const COutputCallInfo* info) = 0;
};

} // namespace mivo
