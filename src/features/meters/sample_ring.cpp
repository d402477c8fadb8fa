/*
 * Keeps a fixed number of waveform columns in one circular buffer, where oldest_ marks both the
 * start for reading and the next slot to write. Resize unrolls the buffer by way of ReadChannel,
 * so oldest_ restarts at 0.
 */
#include "features/meters/sample_ring.h"

#include <algorithm>

namespace mivo {

void CSampleRing::Resize(int columns, int channels) {
    std::vector<Peak> resized(static_cast<std::size_t>(columns) * channels);
    for (int channel = 0; channel < std::min(channels, channels_); ++channel) {
        const std::vector<Peak> peaks = ReadChannel(channel);
        for (int age = 1; age <= std::min(columns, columns_); ++age) {
            // Columns are aligned at the newest end: going from 4 to 6, old column 3 lands in 5,
            // and columns 0 and 1 stay silent.
            resized[(columns - age) * channels + channel] = peaks[columns_ - age];
        }
    }
    entries_ = std::move(resized);
    columns_ = columns;
    channels_ = channels;
    oldest_ = 0;
}

void CSampleRing::Push(std::span<const Peak> column) {
    if (std::ssize(column) != channels_) {
        Resize(columns_, static_cast<int>(column.size()));
    }
    // Without columns the modulo below would divide by zero.
    if (columns_ > 0) {
        std::ranges::copy(column, entries_.begin() + oldest_ * channels_);
        oldest_ = (oldest_ + 1) % columns_;
    }
}

void CSampleRing::Clear() {
    std::ranges::fill(entries_, Peak());
}

std::vector<Peak> CSampleRing::ReadChannel(int channel) const {
    std::vector<Peak> peaks(channel < channels_ ? columns_ : 0);
    for (int column = 0; column < std::ssize(peaks); ++column) {
        peaks[column] = entries_[(oldest_ + column) % columns_ * channels_ + channel];
    }
    return peaks;
}

} // namespace mivo
