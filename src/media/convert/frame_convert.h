#pragma once

#include <cstdint>

#include "media/probe/error_info.h"

struct AVCodecContext;
struct AVFrame;

namespace mivo {

/// A stage that turns a decoder's frames into frames for an encoder. Results are 0 or AVERROR values.
class IFrameConvert {
public:
    /// As a start time: go on from the time reached so far.
    static constexpr std::int64_t kKeepTime = -1;

    virtual ~IFrameConvert() = default;

    virtual int InitConvert(const AVCodecContext& decoder, const AVCodecContext& encoder, std::int64_t startTime) = 0;
    /// Takes the frame's contents.
    virtual int SendFrameConvert(AVFrame& frame) = 0;
    /// "Again" while it needs more input; end of file once all is out after ResetConvert().
    virtual int GetFrameConvert(AVFrame& frame) = 0;
    /// The input has ended.
    virtual int ResetConvert() = 0;

    const MCErrorInfo& GetError() const { return error_; }

protected:
    MCErrorInfo error_;
};

} // namespace mivo
