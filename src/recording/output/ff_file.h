#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {

/// One media file that FFmpeg has open, for reading or for writing. The operations return 0 or FFmpeg's error
/// number, and -1 when no suitable file is open.
class CqFFFile {
public:
    using Tags = std::map<std::wstring, std::wstring>;

    virtual ~CqFFFile() = default;

    virtual std::wstring GetPath() const { return path_; }
    /// Those of the input file.
    const Tags& GetTags() const { return inputTags_; }

    /// Creates the file, in the container that its extension names. A file that exists is never overwritten.
    int OpenOutput(const std::wstring& path);
    int OpenInput(const std::wstring& path);

    int ReadPacket(AVPacket* packet);
    int WritePacket(AVPacket* packet);
    int WriteTrailer();
    /// Writes what is buffered and closes the output file.
    int CloseOutput();

    int ForEachStream(const std::function<void(int index, AVStream* stream)>& visit);
    /// Returns 0 or -1.
    static int OpenStreamDecoder(const AVStream* stream, CodecContextPtr& decoder);

protected:
    AVFormatContext* Output() const { return output_.get(); }

private:
    std::wstring path_;
    InputFormatPtr input_;
    OutputFormatPtr output_;
    Tags inputTags_;
};

} // namespace mivo
