#pragma once

#include <span>
#include <vector>

namespace mivo {

/// The extremes of a stretch of one channel.
struct Peak {
    int lowest = 0;
    int highest = 0;
};

/// The columns of a waveform, each with a peak for every channel. It is always full: silence stands where nothing has
/// been pushed yet, and a push drops the oldest column.
class CSampleRing {
public:
    /// Keeps the newest columns that fit.
    void Resize(int columns, int channels);
    /// One peak for each channel. The ring takes on that number of channels.
    void Push(std::span<const Peak> column);
    void Clear();

    /// Oldest first; empty when there is no such channel.
    std::vector<Peak> ReadChannel(int channel) const;

private:
    std::vector<Peak> entries_; ///< Interleaved.
    int columns_ = 0;
    int channels_ = 0;
    int oldest_ = 0; ///< The column that is written next.
};

} // namespace mivo
