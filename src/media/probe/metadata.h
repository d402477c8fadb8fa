#pragma once

#include <map>
#include <set>
#include <string>

struct AVDictionary;

namespace mivo {

class Dictionary;

/// The text tags of one file. A getter returns `fallback` only when the tag is absent, not when it is empty.
struct MCMetadata {
    /// By upper-case name.
    std::map<std::wstring, std::wstring> tags;
    /// The short names of the container that the tags came from. They decide the key of the year.
    std::set<std::wstring> formatNames;

    std::wstring GetTitle(const std::wstring& fallback = {}) const;
    std::wstring GetArtist(const std::wstring& fallback = {}) const;
    std::wstring GetAlbum(const std::wstring& fallback = {}) const;
    std::wstring GetGenre(const std::wstring& fallback = {}) const;
    /// Looks under the container's own key first, then under the others: FFmpeg reports ID3's "TYER" as "DATE".
    std::wstring GetYear(const std::wstring& fallback = {}) const;

    void SetTitle(std::wstring text);
    void SetArtist(std::wstring text);
    void SetAlbum(std::wstring text);
    void SetGenre(std::wstring text);
    /// Stores it under the container's own key and removes the other year keys.
    void SetYear(std::wstring text);

    /// Merges FFmpeg's tags in; text that is not UTF-8 is read as GBK. Without `overwrite` the tags that are here
    /// already stay, and so does the year, whatever key it has on either side.
    void FromDictionary(const AVDictionary* dictionary, bool overwrite);
    /// In UTF-8, or else in the system's code page. For an ASF file the year's key is "WM/Year", as readers expect,
    /// and the artist's "AUTHOR".
    Dictionary ToDictionary(bool utf8) const;

    /// Adds the names of a comma-separated list, which may be null.
    void SetFormatNames(const char* names);
};

/// False for the formats that have no tags, and for a path without an extension.
bool IsTagEditable(const std::wstring& path);

/// False for the formats whose tags are in the system's code page by custom. On Linux that is UTF-8 as well.
bool UseUtf8Tags(const std::wstring& path);

} // namespace mivo
