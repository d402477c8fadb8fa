#pragma once

#include "media/convert/convert_option.h"
#include "media/convert/encoder.h"

namespace mivo {

/// Works out from the options and the source what the output is to be like. Results are 0 or AVERROR values.
class MCOutputParamBuilder {
public:
    explicit MCOutputParamBuilder(const MCConvertOption& options) : options_(options) {}

    /// `defaultCodec` is used unless the options name another.
    int BuildParams(AVCodecID defaultCodec, AVFormatContext& source, AVStream& stream, MCStreamParams& params) const;

    /// Gives the output the options' tags and, where those say nothing, the source's.
    int CopyTags(const AVFormatContext& source, const AVStream* sourceAudio, AVFormatContext& output,
                 AVStream* outputAudio) const;

private:
    void BuildVideoParams(AVFormatContext& source, AVStream& stream, MCStreamParams& params) const;
    void BuildAudioParams(const AVCodecParameters& source, MCStreamParams& params) const;

    const MCConvertOption& options_;
};

} // namespace mivo
