/*
 * Turns the machine's options into an open source, an output whose header is written and, for each
 * stream that is carried, the objects its packets or frames pass through. Setup runs its steps in
 * a fixed order and stops at the first negative result. A stream path gets its input first, then
 * its output and the choice between copying and encoding, then its codecs; filters and converters
 * come last, because they are set up from opened codecs and the finished output stream. The steps
 * share the machine and its options, and some write derived values back there for later steps to
 * read.
 */
#include "media/convert/conversion_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "foundation/text/strings.h"
#include "media/catalogue/codec_capabilities.h"
#include "media/catalogue/media_strings.h"
#include "media/convert/audio_convert.h"
#include "media/convert/output_param_builder.h"
#include "media/convert/state_machine.h"
#include "media/convert/video/image_convert.h"
#include "media/probe/truncation.h"

namespace mivo {
namespace {

// The comparisons with 1.0 are exact, so a speed or volume of 1.0001 already counts as a change
// and rules out a copy.
bool LeavesSoundAlone(const MCFilterOption& filter) {
    return filter.speed == 1.0 && filter.volumeRatio == 1.0 && filter.mixFilePath.empty() && filter.effects.empty();
}

/// Rewriting a file that lacks its end would make the loss look like a whole file.
constexpr char kCutShortText[] = "文件不完整(结尾已被截断)";

// The speed is tested here as well as for the sound, so a changed speed takes both kinds of stream
// off the copy path together.
bool LeavesPictureAlone(const MCFilterOption& filter) {
    return filter.speed == 1.0 && !filter.AdjustsPicture() && !filter.BalancesColor() && !filter.Crops() &&
           filter.rotation == 0 && !filter.overlayEnabled && !filter.videoFlag && filter.subtitlePath2.empty() &&
           filter.extraFilters.text.empty();
}

// Zero and negative numbers mean that the caller has no wish. Wanted -1 matches a source of 44100,
// and so does 44100, but 48000 does not. AV_CODEC_ID_NONE is 0, so the test works for codec ids
// too.
bool IsUnsetOr(int wanted, int value) {
    return wanted <= 0 || wanted == value;
}

/// A layout that only counts its channels stands for the default one.
bool IsSameLayout(const AVChannelLayout& source, const AVChannelLayout& output) {
    // FFmpeg's comparison reports a bare count of 2 as different from stereo, so the counts are
    // compared in that case. A failed comparison is negative and therefore counts as different.
    return source.order == AV_CHANNEL_ORDER_UNSPEC ? source.nb_channels == output.nb_channels
                                                   : av_channel_layout_compare(&source, &output) == 0;
}

/// Whether it lacks the Xing header, which gives an MP3 file's length and its encoder's delay.
bool IsHeaderlessMp3(const AVFormatContext& source) {
    // The header is not looked for directly. Its absence shows in a duration that had to be
    // estimated from the bit rate and in a start time without a delay; an unknown start time is
    // the lowest 64-bit value and passes as well.
    return std::string_view(source.iformat->name) == "mp3" && source.start_time <= 0 &&
           source.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
}

/// The filter that a copied stream needs in this container, or null.
const char* StartCodeFilterName(AVCodecID codecId, const AVFormatContext& output) {
    // Containers with this flag, such as MP4, keep the parameter sets in their header. A transport
    // stream lacks the flag and needs start codes in the packets, so H.264 gets its filter there.
    if ((output.oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        return nullptr;
    }
    return codecId == AV_CODEC_ID_H264   ? "h264_mp4toannexb"
           : codecId == AV_CODEC_ID_HEVC ? "hevc_mp4toannexb"
                                         : nullptr;
}

/// Describes the output stream as a copy of the input stream.
int DescribeCopy(const MCStreamPath& path, AVRational timeBase) {
    // CopyEncoderToStream reads a codec context, so the source's parameters pass through a
    // temporary one that is freed on return.
    const CodecContextPtr context(avcodec_alloc_context3(nullptr));
    const int result = context ? avcodec_parameters_to_context(context.get(), path.input->codecpar) : AVERROR(ENOMEM);
    if (result < 0) {
        return result;
    }
    context->time_base = timeBase;
    // The tag belongs to the source's container and may be invalid in the output's. Zero lets the
    // muxer pick its own.
    context->codec_tag = 0;
    // These are frame sizes that some containers pass off as alignments.
    const int align = context->block_align;
    // For MP3 a value of 1152 is cleared while 417 is kept; for AC-3 the value is cleared whatever
    // it is.
    if (context->codec_id == AV_CODEC_ID_AC3 ||
        (context->codec_id == AV_CODEC_ID_MP3 && (align == 1 || align == 576 || align == 1152))) {
        context->block_align = 0;
    }
    CopyEncoderToStream(path.output, context.get());
    return 0;
}

// A copied picture keeps its pixels as they were, so a video that was stored sideways would play
// sideways without this matrix. A source without one is no error.
int CopyDisplayMatrix(const MCStreamPath& video) {
    std::size_t size = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(video.input, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr) {
        return 0;
    }
    std::uint8_t* copy = av_stream_new_side_data(video.output, AV_PKT_DATA_DISPLAYMATRIX, size);
    if (copy == nullptr) {
        return AVERROR(ENOMEM);
    }
    std::memcpy(copy, matrix, size);
    return 0;
}

int OpenStartCodeFilter(MCStreamPath& video, const char* name) {
    const AVBitStreamFilter* type = av_bsf_get_by_name(name);
    AVBSFContext* filter = nullptr;
    int result = type != nullptr ? av_bsf_alloc(type, &filter) : AVERROR_BSF_NOT_FOUND;
    // The path takes ownership before the result is checked, so a failure further down leaks
    // nothing. After a failed allocation the pointer is null.
    video.bitStreamFilter.reset(filter);
    if (result >= 0) {
        // Time base and parameters must be in place before av_bsf_init. The output's time base is
        // read here, after the header was written, because a muxer may change it while writing
        // that header.
        filter->time_base_in = filter->time_base_out = video.output->time_base;
        result = avcodec_parameters_copy(filter->par_in, video.input->codecpar);
    }
    return result < 0 ? result : av_bsf_init(filter);
}

class Setup {
public:
    explicit Setup(StateMachine& machine) : machine_(machine), options_(machine.options) {
        // This assigns only the MCPictureOption part of the filter. The speed lies outside that
        // part and is copied separately.
        static_cast<MCPictureOption&>(videoParam_) = options_.filter;
        videoParam_.speed = options_.filter.speed;
    }

    int Run() {
        // The order matters: streams can only be described once both files are open, the header
        // needs every stream described, and the start code filter needs the time base that is
        // settled with the header.
        for (const auto step : {&Setup::OpenFiles, &Setup::ChooseInputs, &Setup::AddStreams, &Setup::WriteHead,
                                &Setup::PrepareVideo, &Setup::PrepareAudio}) {
            if (const int result = (this->*step)(); result < 0) {
                return result;
            }
        }
        return 0;
    }

private:
    // The steps use Source() only after InitDeMuxer has succeeded, and Output() only after
    // InitOutputFmt has.
    AVFormatContext& Source() const { return *machine_.demuxer.Context(); }
    AVFormatContext& Output() const { return *machine_.muxer.Context(); }

    int OpenFiles();
    int ChooseInputs();
    int AddStreams();
    AVCodecID ChooseSubtitleCodec(const MCDefaultCodecs& defaults);
    int AddStream(AVMediaType kind, AVCodecID defaultCodec);
    bool IsOnlyRetagged(AVMediaType kind) const;
    int AddRetaggedStream(MCStreamPath& path);
    bool IsReadable(const AVStream& stream) const;
    void MeasurePicture();
    int AddOutputStream(MCStreamPath& path, MCStreamParams& params);
    bool CanCopy(AVStream& stream, const MCStreamParams& params) const;
    int OpenCodecs(MCStreamPath& path, MCStreamParams& params);
    void FitAmvAudio();
    int WriteHead();
    int PrepareVideo();
    int PrepareAudio();

    StateMachine& machine_;
    // Refers to the machine's own options, so a size or a shiftToZero changed by a step holds for
    // the rest of the conversion.
    MCConvertOption& options_;
    // Starts as a copy of the picture options and gathers the rotation, subtitle path and palette
    // choice on the way to the converter in PrepareVideo.
    MCVideoFilterParam videoParam_;
};

int Setup::OpenFiles() {
    // When the destination does not exist yet, the comparison reports an error here and returns
    // false, which is the normal case and lets the conversion go on.
    std::error_code ignored;
    // Writing the output would destroy such a source before it is read.
    if (std::filesystem::equivalent(machine_.sourcePath, machine_.destinationPath, ignored)) {
        return AVERROR(EINVAL);
    }
    // Zero, NaN, infinity and subnormal numbers fail the first test, negative speeds the second.
    // 0.5 and 2.0 pass.
    if (!std::isnormal(options_.filter.speed) || options_.filter.speed < 0) {
        return AVERROR(EINVAL);
    }
    if (const int result = machine_.demuxer.InitDeMuxer(machine_.sourcePath.c_str()); result < 0) {
        return result;
    }
    // The check needs the detected format's name, so it follows the demuxer. It precedes
    // InitOutputFmt, so a refused source gets no output set up.
    if (IsCutShort(machine_.sourcePath, Source().iformat->name)) {
        const int result = machine_.error.SetError(AVERROR_INVALIDDATA, "StateInit::StateHandle");
        machine_.error.message = kCutShortText;
        return result;
    }
    machine_.sourceSize = MediaFileSize(MediaUtf8ToWide(machine_.sourcePath));
    // In microseconds. AddStreams may lower it further, to the earliest start among the streams
    // that are carried.
    machine_.startTime = Source().start_time != AV_NOPTS_VALUE ? Source().start_time : 0;
    return machine_.muxer.InitOutputFmt(machine_.destinationPath.c_str(),
                                        options_.muxerName.empty() ? nullptr : options_.muxerName.c_str());
}

int Setup::ChooseInputs() {
    for (const AVMediaType kind : kCarriedKinds) {
        const int index = options_.streamIndexes[kind];
        AVStream* stream = index < 0 ? machine_.demuxer.GetStream(kind) : machine_.demuxer.StreamAt(index);
        // An index the caller names must exist and be of the right kind: asking for stream 1 as
        // video fails if stream 1 is sound. Without an index, a missing kind leaves a null input
        // and is no error here.
        if (index >= 0 && (stream == nullptr || stream->codecpar->codec_type != kind)) {
            return AVERROR_STREAM_NOT_FOUND;
        }
        machine_.paths[kind].input = stream;
    }
    // FFmpeg never chooses a stream too damaged to have a sample rate, and the sound would be left out unnoticed.
    const bool hasSound = std::ranges::any_of(
        StreamsOf(Source()), [](const AVStream* stream) { return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO; });
    return options_.keepAudio && hasSound && machine_.Audio().input == nullptr ? AVERROR_INVALIDDATA : 0;
}

int Setup::AddStreams() {
    const MCDefaultCodecs defaults = machine_.muxer.GetDefaultCodecs();
    // ChooseSubtitleCodec runs while this table is built, before any stream is added. It may set
    // videoParam_.subtitlePath, which CanCopy tests for the video; chosen later, burnt-in
    // subtitles could be lost to a copied picture. The table's order is also that of the output's
    // streams.
    const std::pair<AVMediaType, AVCodecID> wanted[] = {
        {AVMEDIA_TYPE_VIDEO, options_.keepVideo ? defaults.video : AV_CODEC_ID_NONE},
        {AVMEDIA_TYPE_AUDIO, options_.keepAudio ? defaults.audio : AV_CODEC_ID_NONE},
        {AVMEDIA_TYPE_SUBTITLE, ChooseSubtitleCodec(defaults)}};
    for (const auto& [kind, codec] : wanted) {
        const MCStreamPath& path = machine_.paths[kind];
        if (const int result = path.input != nullptr && codec != AV_CODEC_ID_NONE ? AddStream(kind, codec) : 0;
            result < 0) {
            return result;
        }
        // AddStream can succeed without making an output, and such a stream must not move the
        // start. A start of 45000 in units of 1/90000 s counts as 500000 microseconds.
        if (path.output != nullptr && path.input->start_time != AV_NOPTS_VALUE) {
            machine_.startTime = std::min(machine_.startTime,
                                          av_rescale_q(path.input->start_time, path.input->time_base, kMicroseconds));
        }
    }
    if (Output().nb_streams == 0) {
        return AVERROR_STREAM_NOT_FOUND;
    }
    // True when the output is the sound alone, or the sound with its cover: a cover raises the
    // expected count from 1 to 2. A film with sound has 2 streams but no cover, so it keeps the
    // shift.
    if (Output().nb_streams == (IsCover(machine_.Video().output) ? 2U : 1U) && machine_.Audio().copied &&
        IsOnlyRetagged(AVMEDIA_TYPE_AUDIO)) {
        // The times tell a player which samples are the encoder's delay and padding.
        options_.shiftToZero = false;
    }
    return 0;
}

/// None when the subtitles get no stream of their own.
AVCodecID Setup::ChooseSubtitleCodec(const MCDefaultCodecs& defaults) {
    const AVStream* stream = machine_.Subtitles().input;
    if (stream == nullptr || !options_.keepSubtitles) {
        return AV_CODEC_ID_NONE;
    }
    // FFmpeg can't turn bitmap subtitles into text or the reverse, so each sort has its own
    // default codec.
    const bool bitmap = HasCodecProperty(stream->codecpar->codec_id, AV_CODEC_PROP_BITMAP_SUB);
    const AVCodecID codec = bitmap ? defaults.bitmapSubtitle : defaults.textSubtitle;
    // A rotation or a crop rules out a separate stream even if the container has a codec for it;
    // the subtitles then take the burn-in path below.
    if (codec != AV_CODEC_ID_NONE && !options_.burnInSubtitles && options_.filter.rotation == 0 &&
        !options_.filter.Crops()) {
        return codec;
    }
    // Reversed, the pictures come with times to which the source's subtitles don't belong.
    if (avcodec_find_decoder(stream->codecpar->codec_id) != nullptr && !options_.filter.reverse) {
        // The source itself serves as the subtitle file. A path set here also makes CanCopy refuse
        // the video, since painting needs a re-encode.
        videoParam_.subtitlePath = machine_.sourcePath;
    }
    return AV_CODEC_ID_NONE;
}

int Setup::AddStream(AVMediaType kind, AVCodecID defaultCodec) {
    MCStreamPath& path = machine_.paths[kind];
    if (IsOnlyRetagged(kind)) {
        return AddRetaggedStream(path);
    }
    // Sound that can't be read is not passed over: opening its decoder fails the conversion.
    if (kind != AVMEDIA_TYPE_AUDIO && !IsReadable(*path.input)) {
        // Success without an output: path.output stays null, which is how the later steps see that
        // this stream is left out.
        return 0;
    }
    if (kind == AVMEDIA_TYPE_VIDEO) {
        // The builder works from options_, so the size has to be written there before BuildParams.
        MeasurePicture();
    }
    MCStreamParams params;
    int result = MCOutputParamBuilder(options_).BuildParams(defaultCodec, Source(), *path.input, params);
    if (result >= 0) {
        result = AddOutputStream(path, params);
    }
    if (result < 0) {
        return result;
    }
    // The decision compares the source with what the builder settled on, so it can't be made
    // before the parameters exist.
    path.copied = CanCopy(*path.input, params);
    // H.264 copied into a transport stream is not a plain copy: it goes through OpenCodecs, which
    // gives it a copying encoder as well as a decoder.
    const bool plainCopy = path.copied && StartCodeFilterName(params.codec->codec_id, Output()) == nullptr;
    result = plainCopy ? DescribeCopy(path, params.timeBase) : OpenCodecs(path, params);
    return result >= 0 && path.copied && kind == AVMEDIA_TYPE_VIDEO ? CopyDisplayMatrix(path) : result;
}

/// Whether this is sound or a cover that stays in its type of file with no change asked for. Then it is copied,
/// whatever its codec and whatever an encoder would make of its parameters.
bool Setup::IsOnlyRetagged(AVMediaType kind) const {
    const auto extensionOf = [](const std::string& path) { return GetFileExtension(MediaUtf8ToWide(path)); };
    const AVStream* stream = machine_.paths[kind].input;
    const AVCodecParameters& source = *stream->codecpar;
    // Extensions are compared without regard to case, so "a.MP3" to "b.mp3" stays in its type of
    // file, while "a.mp3" to "b.m4a" does not.
    if (!options_.allowStreamCopy || !IsUnsetOr(options_.codecIds[kind], source.codec_id) ||
        !EqualsNoCase(extensionOf(machine_.sourcePath), extensionOf(machine_.destinationPath))) {
        return false;
    }
    if (kind == AVMEDIA_TYPE_AUDIO) {
        // Any positive bit rate asks for an encoder, as it is not compared with the source's. A
        // sample rate or channel count may be given if it equals the source's.
        return options_.audioBitRate <= 0 && IsUnsetOr(options_.sampleRate, source.sample_rate) &&
               IsUnsetOr(options_.channels, source.ch_layout.nb_channels) && LeavesSoundAlone(options_.filter);
    }
    // FFmpeg stores a WMA file's cover as a video of one picture.
    const bool still = source.codec_id == AV_CODEC_ID_MJPEG || source.codec_id == AV_CODEC_ID_PNG;
    return (IsCover(stream) || (still && SupportsAttachedPic(&Output()))) && IsUnsetOr(options_.width, source.width) &&
           IsUnsetOr(options_.height, source.height) && LeavesPictureAlone(options_.filter);
}

int Setup::AddRetaggedStream(MCStreamPath& path) {
    const AVCodecParameters& source = *path.input->codecpar;
    const bool cover = source.codec_type == AVMEDIA_TYPE_VIDEO;
    // A cover that can't be stored, or that has no size, is dropped without an error, so the sound
    // still gets its new tags.
    if (cover && (!machine_.muxer.TakesCover() || source.width == 0 || source.height == 0)) {
        return 0;
    }
    MCStreamParams params{CodecParametersPtr(avcodec_parameters_alloc()), path.input->time_base};
    int result = params.codec ? avcodec_parameters_copy(params.codec.get(), &source) : AVERROR(ENOMEM);
    if (result >= 0) {
        result = AddOutputStream(path, params);
    }
    if (result >= 0 && cover) {
        // Without this flag the muxer would treat the picture as an ordinary video stream. The
        // stream's metadata carries the picture's description and type.
        path.output->disposition |= AV_DISPOSITION_ATTACHED_PIC;
        result = av_dict_copy(&path.output->metadata, path.input->metadata, 0);
    }
    path.copied = true;
    return result < 0 ? result : DescribeCopy(path, params.timeBase);
}

bool Setup::IsReadable(const AVStream& stream) const {
    const AVCodecParameters& source = *stream.codecpar;
    if (source.codec_type == AVMEDIA_TYPE_VIDEO && (source.width == 0 || source.height == 0)) {
        return false;
    }
    // A copy needs no decoder, so a stream passes untested when the caller named its own codec.
    // Otherwise a temporary decoder is opened as a trial and thrown away.
    const bool copyWanted = options_.allowStreamCopy && source.codec_id == options_.codecIds[source.codec_type];
    return copyWanted || MCDeCoderBase().InitDeCoder(source, stream.time_base) == 0;
}

/// Notes the source's rotation and, unless the caller chose a size, takes the size at which it is displayed.
void Setup::MeasurePicture() {
    AVStream* stream = machine_.Video().input;
    const AVRational rate = av_guess_frame_rate(&Source(), stream, nullptr);
    // Holds below one frame per second, such as 1/2, and for an unknown rate of 0/1. The shift
    // also closes jumps in the times, which the long waits between such pictures resemble.
    if (rate.den > rate.num) {
        options_.shiftToZero = false;
    }
    videoParam_.extraRotation = static_cast<int>(std::lround(GetStreamRotation(stream)));
    // The return comes after the rotation is noted, because the converter needs that even when the
    // caller chose the size.
    if (options_.width > 0 && options_.height > 0) {
        return;
    }
    const AVCodecParameters& source = *stream->codecpar;
    const AVRational display = DisplayAspect({source.width, source.height}, source.sample_aspect_ratio);
    // The height is kept and the width follows the display aspect: 720x576 with pixels of 16:15
    // displays at 4:3, which gives 576 * 4 / 3 = 768. The product is formed in 64 bits so that it
    // can't overflow.
    const auto width = static_cast<int>(std::int64_t{source.height} * display.num / display.den);
    const PictureSize size = RotatedSize({width, source.height}, videoParam_.extraRotation + videoParam_.rotation);
    options_.width = size.width;
    options_.height = size.height;
}

int Setup::AddOutputStream(MCStreamPath& path, MCStreamParams& params) {
    const int index = machine_.muxer.AddStream(*params.codec, params.timeBase);
    path.output = index >= 0 ? Output().streams[index] : nullptr;
    // Reduces an index to success and passes errors on: 2 becomes 0, -12 stays -12.
    return std::min(index, 0);
}

bool Setup::CanCopy(AVStream& stream, const MCStreamParams& params) const {
    const AVCodecParameters& source = *stream.codecpar;
    const AVCodecParameters& output = *params.codec;
    if (!options_.allowStreamCopy || source.codec_id != output.codec_id) {
        return false;
    }
    if (source.codec_type == AVMEDIA_TYPE_AUDIO) {
        return source.sample_rate == output.sample_rate && IsSameLayout(source.ch_layout, output.ch_layout) &&
               LeavesSoundAlone(options_.filter);
    }
    // The time base must be the inverse of the source's frame rate: at 25 frames per second 1/25
    // allows a copy and 1/30 does not. Subtitles fail the first test, so here they are never
    // copied.
    return source.codec_type == AVMEDIA_TYPE_VIDEO && source.width == output.width && source.height == output.height &&
           av_cmp_q(params.timeBase, av_inv_q(SourceFrameRate(Source(), stream))) == 0 &&
           LeavesPictureAlone(options_.filter) && videoParam_.subtitlePath.empty();
}

int Setup::OpenCodecs(MCStreamPath& path, MCStreamParams& params) {
    path.decoder = std::make_unique<MCDeCoderBase>();
    if (const int result = path.decoder->InitDeCoder(*path.input->codecpar, path.input->time_base); result < 0) {
        return result;
    }
    if (params.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
        // Set before InitEnCoder, which receives this decoder context.
        path.decoder->Context()->framerate = SourceFrameRate(Source(), *path.input);
    }
    if (path.copied) {
        path.encoder = std::make_unique<MCEnCoderStreamCopy>();
    } else if (options_.useHardwareEncoder) {
        path.encoder = std::make_unique<MCEnCoderHw>();
    } else {
        path.encoder = std::make_unique<MCEnCoderBase>();
    }
    if ((Output().oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        // Appending keeps flags that are already set: "+low_delay" becomes
        // "+low_delay+global_header". It must happen before the encoder opens, since that is when
        // it decides where its headers go.
        params.options.Set("flags", "+global_header", AV_DICT_APPEND);
    }
    const int result = path.encoder->InitEnCoder(params, path.decoder->Context());
    if (result >= 0) {
        // Only an opened encoder has its final settings and header data, so the stream is
        // described from it afterwards.
        CopyEncoderToStream(path.output, path.encoder->Context());
    }
    return result;
}

/// AMV wants exactly one block of sound for each picture.
void Setup::FitAmvAudio() {
    constexpr int kBlockHeaderSize = 8;
    const MCStreamPath& audio = machine_.Audio();
    const AVStream* video = machine_.Video().output;
    if (std::string_view(Output().oformat->name) != "amv" || video == nullptr || audio.output == nullptr) {
        return;
    }
    AVCodecParameters& sound = *audio.output->codecpar;
    // At 15 pictures per second a picture lasts 66667 microseconds, which at 22050 Hz is 1470
    // samples. Two samples share a byte, rounded up for an odd count, so the block takes 735 + 8 =
    // 743 bytes.
    const std::int64_t pictureTime = av_rescale_q(1, video->time_base, kMicroseconds);
    sound.frame_size = static_cast<int>(av_rescale(sound.sample_rate, pictureTime, AV_TIME_BASE));
    sound.block_align = (sound.frame_size + 1) / 2 + kBlockHeaderSize;
    // The encoder has to agree with the stream, as the audio converter later cuts the sound to the
    // encoder's frame size. Copied sound may have no encoder.
    if (audio.encoder) {
        audio.encoder->Context()->frame_size = sound.frame_size;
        audio.encoder->Context()->block_align = sound.block_align;
    }
}

int Setup::WriteHead() {
    // Has to come before the header, which is written from the stream's parameters.
    FitAmvAudio();
    const MCStreamPath& audio = machine_.Audio();
    const int result = MCOutputParamBuilder(options_).CopyTags(Source(), audio.input, Output(), audio.output);
    Dictionary options;
    if (audio.copied && IsHeaderlessMp3(Source())) {
        // With that header a player would skip the first samples, taking them for the encoder's delay.
        options.Set("write_xing", "0");
    }
    // A failure to copy the tags is returned here, before any header is written.
    return result < 0 ? result : machine_.muxer.WriteHead(std::move(options));
}

int Setup::PrepareVideo() {
    MCStreamPath& video = machine_.Video();
    if (!video.IsReencoded()) {
        const char* filter = video.copied ? StartCodeFilterName(video.input->codecpar->codec_id, Output()) : nullptr;
        return filter != nullptr ? OpenStartCodeFilter(video, filter) : 0;
    }
    const AVCodecContext& encoder = *video.encoder->Context();
    // Whether a palette is needed depends on the pixel format of the opened encoder, so it can't
    // be settled along with the other picture options.
    videoParam_.usePalette = encoder.codec_id == AV_CODEC_ID_GIF && encoder.pix_fmt == AV_PIX_FMT_PAL8;
    video.converter = std::make_unique<MCImageConvertBase>(videoParam_);
    return video.converter->InitConvert(*video.decoder->Context(), encoder, IFrameConvert::kKeepTime);
}

int Setup::PrepareAudio() {
    MCStreamPath& audio = machine_.Audio();
    if (!audio.IsReencoded()) {
        return 0;
    }
    // The first value fills only the MCSoundOption base, which has no speed, so the speed is
    // passed as the second.
    audio.converter = std::make_unique<MCAudioConvertBase>(MCAudioFilterParam{options_.filter, options_.filter.speed},
                                                           options_.fillAudioGaps);
    return audio.converter->InitConvert(*audio.decoder->Context(), *audio.encoder->Context(), IFrameConvert::kKeepTime);
}

} // namespace

// The Setup object lasts for this call only. What it built stays in the machine, including what
// was finished before a failure.
int SetUpConversion(StateMachine& machine) {
    return Setup(machine).Run();
}

} // namespace mivo
