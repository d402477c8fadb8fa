#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// A stack of frames that gives them back reversed: in order, in their samples and in their times.
class MCFrameList {
public:
    /// Takes the frame's contents. Returns 0 or an AVERROR value.
    int Push(AVFrame& frame);
    /// The last frame, with its time counted back from the latest time ever pushed. End of file when there is none.
    int Pop(AVFrame& frame);
    void Clear();

    /// The memory that the frames hold.
    std::size_t Bytes() const { return bytes_; }

private:
    std::vector<FramePtr> frames_;
    std::int64_t largestTime_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace mivo
