#pragma once

#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

struct AVCodecContext;

namespace mivo::RAE {

/// The layout of samples. Formats ending in P are planar, one plane a channel; the others are interleaved in plane 0.
enum AESmplFmt : int {
    AE_SMPL_NONE = -1,
    AE_SMPL_U8,
    AE_SMPL_S16,
    AE_SMPL_S32,
    AE_SMPL_FLT,
    AE_SMPL_DBL,
    AE_SMPL_U8P,
    AE_SMPL_S16P,
    AE_SMPL_S32P,
    AE_SMPL_FLTP,
    AE_SMPL_DBLP,
    AE_SMPL_S64,
    AE_SMPL_S64P,
};

/// The format of a stream of sound. Throughout the library, samples are counted per channel.
struct AEFormat {
    AESmplFmt sampleFormat = AE_SMPL_NONE;
    int channels = 0;
    int rate = 0;

    bool IsComplete() const { return sampleFormat != AE_SMPL_NONE && channels > 0 && rate > 0; }
    bool operator==(const AEFormat&) const = default;
};

AEFormat FormatOf(const AVFrame& frame);
AEFormat FormatOf(const AVCodecContext& codec);

/// Zero-filled planes for a fixed number of samples.
class SmplBuf {
public:
    SmplBuf(int channels, int samples, AESmplFmt format);
    SmplBuf(const SmplBuf&) = delete;
    SmplBuf& operator=(const SmplBuf&) = delete;

    std::uint8_t** Planes() { return planes_.data(); }
    int Capacity() const { return capacity_; }

private:
    int capacity_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t*> planes_;
};

using SmplBufPtr = std::unique_ptr<SmplBuf>;

// NOLINTBEGIN(bugprone-reserved-identifier): the names by which the library is known to its callers.
AESmplFmt __FffmtToAefmt(AVSampleFormat format);
AVSampleFormat __aefmtToFFfmt(AESmplFmt format);

SmplBufPtr __newSmplBuf(int channels, int samples, AESmplFmt format);
void __releaseSmplBuf(SmplBufPtr& buffer);
void __CopySmplBuf(int channels, AESmplFmt format, int sourceOffset, int count, const std::uint8_t* const* source,
                   int destinationOffset, std::uint8_t* const* destination);
// NOLINTEND(bugprone-reserved-identifier)

} // namespace mivo::RAE
