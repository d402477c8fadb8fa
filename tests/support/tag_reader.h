#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

/// Reads tags with mutagen, a reader that other programs use, never with the code under test.
namespace mivo::test {

/// A file's tags by the names that its format gives them, such as "TIT2" for the title in ID3 or "Author" in ASF, each
/// with all the values that the file holds under it. An ID3 tag adds "ID3" with its version, such as "2.3". Throws
/// when mutagen can't read the file.
using NativeTags = std::map<std::string, std::vector<std::string>>;
NativeTags ReadWithMutagen(const std::filesystem::path& file);

/// The names under which the tags hold this text, one for each time that they hold it.
std::vector<std::string> NamesHolding(const NativeTags& tags, const std::string& text);

/// The names under which readers look for the five tags of a recording, by the file's extension.
struct TagNames {
    const char* title;
    const char* artist;
    const char* album;
    const char* genre;
    const char* year;
};
/// None for a format that mutagen doesn't read or that has no tags.
const TagNames* TagNamesOf(const std::filesystem::path& file);

} // namespace mivo::test
