/*
 * Opens one media file through FFmpeg, to read packets from it or to write packets to it. A
 * successful open in one direction drops the context of the other, and a call for a direction
 * without a context answers kNotOpen. Writing runs from OpenOutput through WritePacket and
 * WriteTrailer to CloseOutput; a derived class adds the streams and the header in between, through
 * Output().
 */
#include "recording/output/ff_file.h"

#include <unistd.h>

#include "foundation/text/encoding.h"
#include "foundation/text/strings.h"
#include "media/catalogue/media_strings.h"
#include "platform/os/file_io.h"

namespace mivo {
namespace {

constexpr int kNotOpen = -1;
constexpr int kMaxPacketBytes = 0x40000000;

// Lower case lets "Tone.M4R" match too. FFmpeg lists no muxer for m4r, so its iPod muxer is asked
// for by name.
const AVOutputFormat* ContainerOf(const std::wstring& path) {
    const std::string extension = WideToUtf8(ChangeCase(GetFileExtension(path), kLowerCase));
    const AVOutputFormat* container = extension == "m4r" ? av_guess_format("ipod", nullptr, nullptr)
                                                         : av_guess_format(nullptr, ("." + extension).c_str(), nullptr);
    // Some muxers write files of their own choosing.
    return container && !(container->flags & AVFMT_NOFILE) ? container : nullptr;
}

} // namespace

int CqFFFile::OpenOutput(const std::wstring& path) {
    const AVOutputFormat* container = ContainerOf(path);
    if (!container) {
        return AVERROR(EINVAL);
    }
    const std::string name = WideToUtf8(path);
    const std::string url = FileUrl(name);
    AVFormatContext* context = nullptr;
    if (const int result = avformat_alloc_output_context2(&context, container, nullptr, url.c_str()); result < 0) {
        return result;
    }
    OutputFormatPtr output(context);
    // FFmpeg would truncate an existing file, so claim the name first.
    if (const std::error_code error = os::CreateNewFile(name)) {
        return AVERROR(error.value());
    }
    // The name was claimed with an empty file, which has to go again if FFmpeg can't open it, or a
    // retry would find the name taken.
    if (const int result = avio_open(&context->pb, url.c_str(), AVIO_FLAG_WRITE); result < 0) {
        unlink(name.c_str());
        return result;
    }
    // Replaced only after everything succeeded, so a failed call keeps the file that was open. The
    // input must go, as ForEachStream prefers it to the output.
    input_.reset();
    output_ = std::move(output);
    path_ = path;
    return 0;
}

int CqFFFile::OpenInput(const std::wstring& path) {
    if (const int result = OpenInputFile(WideToUtf8(path), input_); result < 0) {
        return result;
    }
    output_.reset();
    path_ = path;
    inputTags_.clear();
    // An empty key with this flag matches every tag, and passing the last one found moves on to
    // the next.
    for (const AVDictionaryEntry* tag = nullptr;
         (tag = av_dict_get(input_->metadata, "", tag, AV_DICT_IGNORE_SUFFIX));) {
        inputTags_[Utf8ToWide(tag->key)] = Utf8ToWide(tag->value);
    }
    return 0;
}

int CqFFFile::ReadPacket(AVPacket* packet) {
    return input_ ? av_read_frame(input_.get(), packet) : kNotOpen;
}

int CqFFFile::WritePacket(AVPacket* packet) {
    return output_ && packet->size <= kMaxPacketBytes ? av_interleaved_write_frame(output_.get(), packet) : kNotOpen;
}

int CqFFFile::WriteTrailer() {
    return output_ ? av_write_trailer(output_.get()) : kNotOpen;
}

int CqFFFile::CloseOutput() {
    if (!output_) {
        return kNotOpen;
    }
    // Moving the handle out makes a second call return kNotOpen instead of closing twice. The
    // write error is read before avio_closep, which frees the object that holds it.
    const OutputFormatPtr output = std::move(output_);
    avio_flush(output->pb);
    const int writeError = output->pb->error;
    const int closeError = avio_closep(&output->pb);
    return writeError < 0 ? writeError : closeError;
}

int CqFFFile::ForEachStream(const std::function<void(int, AVStream*)>& visit) {
    const AVFormatContext* context = input_ ? input_.get() : output_.get();
    if (!context) {
        return kNotOpen;
    }
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        visit(static_cast<int>(index), context->streams[index]);
    }
    return 0;
}

int CqFFFile::OpenStreamDecoder(const AVStream* stream, CodecContextPtr& decoder) {
    return OpenDecoder(*stream->codecpar, stream->time_base, decoder) < 0 ? -1 : 0;
}

} // namespace mivo
