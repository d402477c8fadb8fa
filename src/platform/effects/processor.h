#pragma once

#include <optional>
#include <vector>

#include "platform/effects/sample_buffer.h"

namespace mivo::RAE {

/// Inside the library sound is interleaved floats from -1 to 1, which carry 16-bit samples exactly.
using Samples = std::vector<float>;

inline AEFormat WorkingFormat(const AEFormat& format) {
    return {AE_SMPL_FLT, format.channels, format.rate};
}

/// The signal processing of an effect with one input.
class Processor {
public:
    virtual ~Processor() = default;

    /// Starts afresh on sound in a working format. Returns the working format of the result, or none on failure.
    virtual std::optional<AEFormat> Open(const AEFormat& input) = 0;
    /// Replaces the samples by those that are ready, which may be more or fewer.
    virtual void Process(Samples& samples) = 0;
    /// Appends what is still held back. Only Open may follow.
    virtual void Drain(Samples& /*samples*/) {}
};

} // namespace mivo::RAE
