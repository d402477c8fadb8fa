#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "media/probe/error_info.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// Opens a local media file, chooses its best streams and reads its packets. Results are 0 or AVERROR values.
/// Only Abort() and the owner's run flag may be used from another thread.
class MCDeMuxerBase {
public:
    /// Opening and reading are interrupted when `runFlag` is given and turns false.
    explicit MCDeMuxerBase(const std::atomic<bool>* runFlag = nullptr) : runFlag_(runFlag) {}

    int InitDeMuxer(const char* path, Dictionary options = {});
    void Abort() { aborted_ = true; }

    /// A packet without a presentation time gets its decoding time.
    int GetStreamPacket(AVPacket& packet);
    /// The cover picture; the packet stays empty when there is none.
    int GetAttachedPic(AVPacket& packet);
    void DiscardStream(int index);
    /// Goes to `time` or before it, in the stream's time base, or in microseconds for the stream index -1. With
    /// `toStart`, a format whose times jump goes to its own start time instead.
    int SeekStream(int index, std::int64_t time, bool toStart);

    /// Null unless the file is open.
    AVFormatContext* Context() const { return context_.get(); }
    /// The chosen video, audio or subtitle stream, or null.
    AVStream* GetStream(AVMediaType type) const;
    /// The stream of that index, or null.
    AVStream* StreamAt(int index) const;
    const MCErrorInfo& GetError() const { return error_; }

private:
    int Open(const std::string& path, Dictionary& options);
    int OpenAs(const AVInputFormat* format, const std::string& path, const Dictionary& options);
    void ChooseStreams();

    MCErrorInfo error_;
    const std::atomic<bool>* runFlag_;
    std::atomic<bool> aborted_{false};
    InputFormatPtr context_;
    std::array<int, AVMEDIA_TYPE_NB> streamIndexes_{-1, -1, -1, -1, -1};
};

} // namespace mivo
