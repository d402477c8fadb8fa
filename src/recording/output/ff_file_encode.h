#pragma once

#include <cstdint>
#include <optional>

#include "recording/output/ff_file.h"

namespace mivo {

// What an EncodeFrameCallback answers. Any other value asks to be called again.
inline constexpr int kFrameFilled = 0;
inline constexpr int kFileComplete = 1;
inline constexpr int kFileAbandoned = -1;

/// Fills a frame of the encoder's format and frame size, and sets its time in samples. The last may be shorter.
using EncodeFrameCallback = std::function<int(AVStream* stream, AVCodecContext* encoder, AVFrame* frame)>;

/// Writes audio files, one at a time, with the default encoder of their container. Sound reaches the system twice a
/// second, so if the process is killed, a file that needs no trailer plays almost to its end.
class CqFFFileEncode : public CqFFFile {
public:
    /// What is wanted. The encoder gets the nearest that it has.
    struct Settings {
        Tags tags;
        Tags options = {};                          ///< Kept for the owner; the encoder reads none.
        int inputSampleFormat = AV_SAMPLE_FMT_NONE; ///< Of a raw input file.
        int sampleRate = 0;
        int channels = 0;
        int bitRate = 0; ///< bit/s; the quality for Vorbis, the compression level for FLAC.
    };

    void SetSettings(Settings settings) { settings_ = std::move(settings); }

    /// Writes a new file from the callback's frames. Returns 0; -1 when the encoder can't be set up or the file is
    /// abandoned; or FFmpeg's error number when the file can't be created, written or finished. After a failure the
    /// file stays only if sound was written to it.
    int Encode(const std::wstring& path, const EncodeFrameCallback& fillFrame);
    /// Encodes a file of interleaved samples. Its format stands in for the settings that are unset.
    int EncodeRawFile(const std::wstring& rawPath, int channels, int sampleRate, int sampleFormat,
                      const std::wstring& path);

    /// For the callback: the container can't describe more sound, so the file must be completed now.
    bool IsFull() const;
    /// Whether the last file got as far as its first frame.
    bool WasStarted() const { return headerBytes_ >= 0; }
    /// Whether the last file is on disk with sound that plays, whatever Encode returned.
    bool HoldsSound() const { return holdsSound_; }

private:
    bool OpenEncoder();
    bool WriteHeader();
    /// Returns 0, an error, or none when the file is abandoned.
    std::optional<int> EncodeFrames(const EncodeFrameCallback& fillFrame);
    /// A null frame drains the encoder.
    int EncodeFrame(const AVFrame* frame);
    /// Whole frames of silence from `pts` on, at least `samples` long, for a file that got less sound than it holds.
    int EncodeSilence(AVFrame& frame, std::int64_t pts, std::int64_t samples);
    int HandToSystem();
    int Finish(int error);
    void Discard();

    Settings settings_;
    CodecContextPtr encoder_;
    AVStream* stream_ = nullptr;
    PacketPtr packet_{av_packet_alloc()};
    std::int64_t headerBytes_ = -1;
    bool hasPackets_ = false;
    bool holdsSound_ = false;
};

} // namespace mivo
