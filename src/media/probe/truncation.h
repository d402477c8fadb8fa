#pragma once

#include <string>
#include <string_view>

namespace mivo {

/// Whether a file provably ends before its sound does: its header promises more, or its last frame or page is cut.
/// FFmpeg takes such a file for a whole, shorter one. `formatName` is the name of its demuxer.
///
/// A recording whose writer was killed does not count: its header promises nothing yet, and it ends after a whole
/// frame or page.
bool IsCutShort(const std::string& path, std::string_view formatName);

} // namespace mivo
