#pragma once

// What encoders accept, and how to bend encoding parameters to fit. A null codec gives an empty list.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// The sample rates offered for an encoder, ascending.
std::vector<int> GetEncoderSampleRates(const char* encoderName);
std::vector<int> GetCodecSampleRates(const AVCodec* codec);
/// The channel counts offered for an encoder, ascending.
std::vector<int> GetCodecChannelCounts(const AVCodec* codec);

/// Corrects the combinations of bit rate (bit/s), sample rate and channels that a codec doesn't have.
void AdjustAudioEncodeParams(AVCodecID codecId, std::int64_t& bitRate, int& sampleRate, int& channels);

/// The listed frame rate nearest to the wanted one, the higher on a tie; the wanted one when the codec has no list.
AVRational GetNearestFrameRate(const AVCodec* codec, AVRational wanted);
/// Inverts a rate that lies on the other side of 1 than the stream's own, and replaces one above 240 by 30.
AVRational FixFrameRate(const AVStream* stream, AVRational rate);

/// The hardware encoders of a codec, in the order in which to try them.
std::vector<std::string> GetHwEncoderNames(AVCodecID codecId);
/// Whether AMD's encoder runtime is installed in a version that IsUsableAmfVersion accepts.
bool CheckAmfRuntime();
/// A version as the runtime reports it: major, minor, release and build in 16 bits each. Major, minor and release
/// are each compared on their own, and must reach 1, 4 and 4; so 2.0.x is refused.
bool IsUsableAmfVersion(std::uint64_t version);

/// Describes an output stream after its opened encoder.
void CopyEncoderToStream(AVStream* stream, const AVCodecContext* encoder);
/// The clockwise rotation of a video stream, in degrees from 0 to 360.
double GetStreamRotation(const AVStream* stream);
/// Whether an output may carry a cover picture.
bool SupportsAttachedPic(const AVFormatContext* output);

} // namespace mivo
