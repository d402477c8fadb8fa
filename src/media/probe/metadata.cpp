/*
 * Keeps a file's text tags in a map by upper-case name and translates between that map and
 * FFmpeg's dictionaries. FromDictionary raises the names to upper case on the way in, which the
 * getters and setters count on, and ToDictionary restores the spelling that ASF needs on the way
 * out. The year may sit under one of three keys; `formatNames` decides which is the file's own, so
 * SetFormatNames belongs before SetYear.
 */
#include "media/probe/metadata.h"

#include <algorithm>
#include <array>

extern "C" {
#include <libavutil/avstring.h>
}

#include "media/catalogue/media_strings.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

constexpr wchar_t kTitle[] = L"TITLE";
constexpr wchar_t kArtist[] = L"ARTIST";
constexpr wchar_t kAlbum[] = L"ALBUM";
constexpr wchar_t kGenre[] = L"GENRE";
constexpr wchar_t kDate[] = L"DATE";
constexpr wchar_t kId3Year[] = L"TYER";
constexpr wchar_t kAsfYear[] = L"WM/YEAR";
// GetYear tries them in this order when the container's own key is absent.
constexpr std::array<const wchar_t*, 3> kYearKeys = {kDate, kId3Year, kAsfYear};

/// How ASF files spell the keys that are kept here in upper case: other readers tell the case of a name. FFmpeg's ASF
/// muxer writes a key as it is given, and puts the title and the author in the content description too; "ARTIST" would
/// become a second "Author" beside that one.
constexpr std::pair<const wchar_t*, const wchar_t*> kAsfSpellings[] = {{kAsfYear, L"WM/Year"}, {kArtist, L"AUTHOR"}};

bool IsAsf(const std::set<std::wstring>& formats) {
    return formats.contains(L"asf") || formats.contains(L"wma");
}

// A list like "mov,mp4,m4a" matches none of the special names and gets "DATE"; "mp3" gets "TYER".
const wchar_t* OwnYearKey(const std::set<std::wstring>& formats) {
    if (IsAsf(formats)) {
        return kAsfYear;
    }
    return formats.contains(L"mp3") || formats.contains(L"aiff") ? kId3Year : kDate;
}

bool IsYearKey(const std::wstring& key) {
    return std::find(kYearKeys.begin(), kYearKeys.end(), key) != kYearKeys.end();
}

std::wstring Find(const std::map<std::wstring, std::wstring>& tags, const wchar_t* key, const std::wstring& fallback) {
    const auto tag = tags.find(key);
    return tag != tags.end() ? tag->second : fallback;
}

// av_toupper changes only ASCII letters, so the bytes of other UTF-8 characters survive. "WM/Year"
// becomes "WM/YEAR".
std::wstring TagKey(std::string name) {
    std::ranges::transform(name, name.begin(), av_toupper);
    return MediaUtf8ToWide(name);
}

} // namespace

std::wstring MCMetadata::GetTitle(const std::wstring& fallback) const {
    return Find(tags, kTitle, fallback);
}

std::wstring MCMetadata::GetArtist(const std::wstring& fallback) const {
    return Find(tags, kArtist, fallback);
}

std::wstring MCMetadata::GetAlbum(const std::wstring& fallback) const {
    return Find(tags, kAlbum, fallback);
}

std::wstring MCMetadata::GetGenre(const std::wstring& fallback) const {
    return Find(tags, kGenre, fallback);
}

std::wstring MCMetadata::GetYear(const std::wstring& fallback) const {
    // For an MP3 file with only "DATE", this finds that tag, and its text serves as the fallback
    // for the missing "TYER". If both are there, "TYER" wins.
    const auto other = std::ranges::find_if(kYearKeys, [this](const wchar_t* key) { return tags.contains(key); });
    return Find(tags, OwnYearKey(formatNames), other != kYearKeys.end() ? tags.at(*other) : fallback);
}

void MCMetadata::SetTitle(std::wstring text) {
    tags[kTitle] = std::move(text);
}

void MCMetadata::SetArtist(std::wstring text) {
    tags[kArtist] = std::move(text);
}

void MCMetadata::SetAlbum(std::wstring text) {
    tags[kAlbum] = std::move(text);
}

void MCMetadata::SetGenre(std::wstring text) {
    tags[kGenre] = std::move(text);
}

void MCMetadata::SetYear(std::wstring text) {
    // Without this, an MP3 file that was read with "DATE" would carry the old year beside the new
    // "TYER".
    std::erase_if(tags, [](const auto& tag) { return IsYearKey(tag.first); });
    tags[OwnYearKey(formatNames)] = std::move(text);
}

void MCMetadata::FromDictionary(const AVDictionary* dictionary, bool overwrite) {
    // Taken before the merge, so that a year added by this dictionary doesn't shut out another of
    // its year keys.
    const bool hadYear = std::ranges::any_of(tags, [](const auto& tag) { return IsYearKey(tag.first); });
    ForEachEntry(dictionary, [&](const char* name, const char* text) {
        const std::wstring key = TagKey(name);
        // Without `overwrite`, the first of two names that differ only in case wins, as with
        // "title" and "Title"; with it, the last does. A year key is judged by `hadYear` alone.
        if (overwrite || !(IsYearKey(key) ? hadYear : tags.contains(key))) {
            tags[key] = MediaOemToWide(text);
        }
    });
}

Dictionary MCMetadata::ToDictionary(bool utf8) const {
    const auto narrow = utf8 ? MediaWideToUtf8 : MediaWideToOem;
    const bool asf = IsAsf(formatNames);
    Dictionary dictionary;
    for (const auto& [key, text] : tags) {
        // The comparison is by text, as `key` is a std::wstring. In an ASF file "ARTIST" goes out
        // as "AUTHOR"; a key without an entry keeps its upper case.
        const auto spelling = std::ranges::find_if(kAsfSpellings, [&](const auto& pair) { return pair.first == key; });
        dictionary.Set(narrow(asf && spelling != std::end(kAsfSpellings) ? spelling->second : key), narrow(text));
    }
    return dictionary;
}

void MCMetadata::SetFormatNames(const char* names) {
    if (names != nullptr) {
        const std::vector<std::wstring> pieces = SplitText(MediaUtf8ToWide(names), L",");
        // Adds to the names already there, so a second call widens the set instead of replacing
        // it.
        formatNames.insert(pieces.begin(), pieces.end());
    }
}

// Goes by the extension alone; the file is not opened.
bool IsTagEditable(const std::wstring& path) {
    const std::wstring extension = GetFileExtension(path);
    return !extension.empty() && extension != L"ac3" && extension != L"mp2" && extension != L"amr";
}

// A path without an extension gets true here, though IsTagEditable refuses it.
bool UseUtf8Tags(const std::wstring& path) {
    const std::wstring extension = GetFileExtension(path);
    return extension != L"wav" && extension != L"aac";
}

} // namespace mivo
