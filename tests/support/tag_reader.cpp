/*
 * Runs a Python script that prints a file's tags as lines of name, tab and value, and collects
 * them into NativeTags. The table of formats tells a test which names to expect for an extension,
 * and NamesHolding() tells under which names a text was really found.
 */
#include "support/tag_reader.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "support/process.h"

namespace mivo::test {
namespace {

/// Debian's interpreter, which has python3-mutagen. mutagen's WAV reader knows only ID3 chunks, so the RIFF INFO list
/// that FFmpeg writes is read through mutagen's RIFF chunks.
constexpr char kPython[] = "/usr/bin/python3";
// Without translate=False mutagen would turn older ID3 frames into those of version 2.4, such as
// TYER into TDRC, and the names shown would not be the file's own.
constexpr char kReader[] = R"(
import sys
import mutagen
import mutagen.aiff
import mutagen.id3
from mutagen._riff import RiffFile

def show(key, value):
    print(f"{key}\t{value}")

path = sys.argv[1]
kind = path.rsplit(".", 1)[-1]
if kind in ("mp3", "aac", "aiff"):
    tags = mutagen.aiff.AIFF(path, translate=False).tags if kind == "aiff" else mutagen.id3.ID3(path, translate=False)
    show("ID3", "2.%d" % tags.version[1])
    for frame in tags.values():
        for text in getattr(frame, "text", []):
            show(frame.HashKey, text)
elif kind == "wav":
    with open(path, "rb") as file:
        for chunk in RiffFile(file).root.subchunks():
            if chunk.id == "LIST" and chunk.name == "INFO":
                for entry in chunk.subchunks():
                    show(entry.id, entry.read().rstrip(b"\0").decode())
else:
    for key, values in mutagen.File(path).tags.items():
        for value in values if isinstance(values, list) else [values]:
            show(key, value)
)";

constexpr TagNames kId3 = {"TIT2", "TPE1", "TALB", "TCON", "TYER"};
constexpr TagNames kVorbis = {"title", "artist", "album", "genre", "date"};
constexpr TagNames kMp4 = {"©nam", "©ART", "©alb", "©gen", "©day"};

constexpr struct {
    std::string_view extension;
    TagNames names;
} kFormats[] = {
    {".mp3", kId3},
    {".aac", kId3},
    {".aiff", kId3},
    {".ogg", kVorbis},
    {".flac", kVorbis},
    {".m4a", kMp4},
    {".m4r", kMp4},
    {".wma", {"Title", "Author", "WM/AlbumTitle", "WM/Genre", "WM/Year"}},
    {".wav", {"INAM", "IART", "IPRD", "IGNR", "ICRD"}},
};

} // namespace

NativeTags ReadWithMutagen(const std::filesystem::path& file) {
    std::istringstream lines(RunCommand({kPython, "-c", kReader, file}));
    NativeTags tags;
    for (std::string line; std::getline(lines, line);) {
        // The first tab splits. A line without one, such as the rest of a value with a line feed
        // in it, becomes a name of its own with an empty value.
        const auto tab = line.find('\t');
        tags[line.substr(0, tab)].push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return tags;
}

std::vector<std::string> NamesHolding(const NativeTags& tags, const std::string& text) {
    std::vector<std::string> names;
    for (const auto& [name, values] : tags) {
        // Inserts as many copies as there are matches, none included: a text that TIT2 holds twice
        // adds "TIT2" twice.
        names.insert(names.end(), std::ranges::count(values, text), name);
    }
    return names;
}

const TagNames* TagNamesOf(const std::filesystem::path& file) {
    for (const auto& [extension, names] : kFormats) {
        // The comparison is exact, so ".MP3" finds nothing. The pointer returned leads into the
        // constant table and stays valid for the whole run.
        if (file.extension() == extension) {
            return &names;
        }
    }
    return nullptr;
}

} // namespace mivo::test
