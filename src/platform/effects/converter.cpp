/*
 * Wraps a libswresample context. Open must succeed before samples are converted, and a failed Open
 * leaves the converter closed. Each Convert asks Capacity for an upper bound, makes that much
 * room, lets Run fill it and keeps only what was really produced, since the filter holds samples
 * back between calls.
 */
#include "platform/effects/converter.h"

#include <algorithm>
#include <new>

namespace mivo::RAE {
namespace {

/// Gains by output channel, then input channel, for the cases in which libswresample's own would not do: it spreads
/// mono 3 dB down, and can't mix channel counts that have no standard layout. Empty for all other cases.
std::vector<double> MixingMatrix(const AVChannelLayout& input, const AVChannelLayout& output) {
    const int inputs = input.nb_channels;
    const int outputs = output.nb_channels;
    const bool unknown = input.order == AV_CHANNEL_ORDER_UNSPEC || output.order == AV_CHANNEL_ORDER_UNSPEC;
    if (inputs == outputs || (inputs > 1 && !unknown)) {
        return {};
    }
    std::vector<double> matrix(inputs * outputs);
    if (inputs == 1) {
        // Mono goes to the first two outputs at full level and any others stay silent. Output 1
        // exists, because equal counts have returned above.
        matrix[0] = matrix[1] = 1.0;
        return matrix;
    }
    for (int to = 0; to < outputs; ++to) {
        // Counts the inputs that land on this output. With 5 inputs and 2 outputs, output 0 gets
        // inputs 0, 2 and 4 at 1/3 each, and output 1 gets 1 and 3 at 1/2. The gains add up to 1,
        // so the sum can't exceed full scale. An output beyond the last input gets 0, and the loop
        // below doesn't run.
        const int folded = (inputs - to + outputs - 1) / outputs;
        for (int from = to; from < inputs; from += outputs) {
            matrix[to * inputs + from] = 1.0 / folded;
        }
    }
    return matrix;
}

} // namespace

bool Converter::Open(const AEFormat& input, const AEFormat& output) {
    input_ = input;
    output_ = output;
    stretched_ = false;
    // The scratch buffer has the old output's layout and can't be reused.
    scratch_.reset();
    resampler_.reset();
    if (!input.IsComplete() || !output.IsComplete()) {
        return false;
    }
    AVChannelLayout from = DefaultChannelLayout(input.channels);
    AVChannelLayout to = DefaultChannelLayout(output.channels);
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &to, __aefmtToFFfmt(output.sampleFormat), output.rate, &from,
                            __aefmtToFFfmt(input.sampleFormat), input.rate, 0, nullptr) < 0) {
        return false;
    }
    // Takes ownership at once, so the failing return below frees the context.
    ResamplerPtr resampler(context);
    // Limits the gains of the library's own down-mix. This and the matrix must be set before
    // swr_init, which builds the mixer from them.
    av_opt_set_double(context, "rematrix_maxval", 1.0, 0);
    const std::vector<double> matrix = MixingMatrix(from, to);
    if ((!matrix.empty() && swr_set_matrix(context, matrix.data(), input.channels) < 0) || swr_init(context) < 0) {
        return false;
    }
    resampler_ = std::move(resampler);
    return true;
}

void Converter::Convert(const std::uint8_t* const* planes, int count, Samples& output) {
    const std::size_t start = output.size();
    const int capacity = Capacity(count);
    output.resize(start + static_cast<std::size_t>(capacity) * output_.channels);
    auto* plane = reinterpret_cast<std::uint8_t*>(output.data() + start);
    // Trims the unused room: if 500 stereo samples were allowed for and 480 came, the vector grows
    // by 1000 values and ends up 960 longer.
    output.resize(start + static_cast<std::size_t>(Run(planes, count, &plane, capacity)) * output_.channels);
}

void Converter::Convert(const std::uint8_t* const* planes, int count, AVAudioFifo& output) {
    if (const int capacity = Capacity(count); !scratch_ || scratch_->Capacity() < capacity) {
        scratch_ = __newSmplBuf(output_.channels, capacity, output_.sampleFormat);
    }
    const int converted = Run(planes, count, scratch_->Planes(), scratch_->Capacity());
    // The FIFO grows as needed, so a short write means that it couldn't get memory.
    if (av_audio_fifo_write(&output, reinterpret_cast<void**>(scratch_->Planes()), converted) < converted) {
        throw std::bad_alloc();
    }
}

double Converter::DelaySeconds() const {
    // The delay is asked for in output samples: 480 of them at 48000 Hz make 0.01 seconds.
    return IsOpen() ? static_cast<double>(swr_get_delay(resampler_.get(), output_.rate)) / output_.rate : 0.0;
}

void Converter::Stretch(int extra, int distance) {
    // Even a stretch by nothing would turn the resampling filter on, and the samples would no longer be exact.
    stretched_ = stretched_ || extra != 0;
    // After a first real stretch, a call with 0 still goes through, as it must to end the
    // compensation.
    if (IsOpen() && stretched_ && swr_set_compensation(resampler_.get(), extra, distance) < 0) {
        throw std::bad_alloc();
    }
}

int Converter::Run(const std::uint8_t* const* planes, int count, std::uint8_t** output, int capacity) {
    const int converted =
        swr_convert(resampler_.get(), output, capacity, const_cast<const std::uint8_t**>(planes), count);
    if (converted < 0) {
        throw std::bad_alloc(); // The only way in which an open resampler fails.
    }
    return converted;
}

int Converter::Capacity(int count) const {
    // Zero or a negative error code becomes room for one sample, so buffers never get an empty or
    // negative size.
    return std::max(swr_get_out_samples(resampler_.get(), count), 1);
}

} // namespace mivo::RAE
