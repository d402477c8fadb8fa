#pragma once

#include <cstdint>
#include <iosfwd>

namespace mivo {

/// What a walk along the frames of a raw AAC file finds.
struct AdtsScan {
    std::int64_t frames = 0;
    /// Of the last frame; 0 when there is none.
    int sampleRate = 0;
    /// The file ends inside a frame.
    bool isCut = false;
};

/// Moves to the end of the ID3v2 tags at the start of the file. A tag can hold any bytes, a picture's for one, so a
/// sync inside it means nothing.
void SkipId3Tags(std::istream& file);

/// From the first sync behind the ID3 tags up to the first thing that is no frame.
AdtsScan ScanAdts(std::istream& file);

} // namespace mivo
