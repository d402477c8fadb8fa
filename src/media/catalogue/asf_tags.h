#pragma once

#include <filesystem>

namespace mivo {

/// FFmpeg's ASF muxer puts the title, the author, the copyright and the comment in the content description, and then
/// writes every tag once more as an attribute, so that other programs show those four twice. Rewrites the header of a
/// finished ASF file with TagLib so that each tag is held once, where readers look for it, and writes it over the old
/// one in place, padded to the same size. False, and the file is as it was, when that can't be done, as when the new
/// header would not fit.
bool WriteAsfTagsOnce(const std::filesystem::path& file);

} // namespace mivo
