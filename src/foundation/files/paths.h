#pragma once

#include <string>

/// Taking paths apart and putting them together. The separator is '/'; a backslash is an ordinary character, and case
/// counts. An extension is looked for in the last element only.
namespace mivo {

/// "/a/b.c.txt" gives "/a/"; empty when there is no separator.
std::wstring GetFolderOfPath(const std::wstring& path);
/// "/a/b.c.txt" gives "b.c".
std::wstring GetFileTitleOfPath(const std::wstring& path);
/// "/a/b.c.txt" gives "txt", without the point.
std::wstring GetExtensionOfPath(const std::wstring& path);
/// "/a/b.c.txt" gives ".txt", with the point.
std::wstring GetPathExtension(const std::wstring& path);
/// "/a/b.c.txt" gives "b.c.txt", or "b.c".
std::wstring GetFileNameOfPath(const std::wstring& path, bool stripExtension = false);
/// "/a/b.c.txt" gives "/a", and "/a" gives "/".
std::wstring GetParentFolder(const std::wstring& path);
/// The path itself when it names an existing folder, else GetFolderOfPath.
std::wstring GetDirectoryOfPath(const std::wstring& path);

inline std::wstring GetPathFolder(const std::wstring& path) {
    return GetFolderOfPath(path);
}
inline std::wstring GetPathTitle(const std::wstring& path) {
    return GetFileTitleOfPath(path);
}

/// "/a/b/" and "/a//b" give "/a/". False for the root and for a bare name.
bool GetUpperFolder(const std::wstring& path, std::wstring& folder);
/// "/a/b/" and "/a//b" give "b". False for the root and for a bare name.
bool GetLastPathElement(const std::wstring& path, std::wstring& element);

/// The pieces of "/a/b/c.txt".
struct PathParts {
    std::wstring drive;          ///< "/"
    std::wstring folder;         ///< "a/b/"
    std::wstring name;           ///< "c"
    std::wstring extension;      ///< ".txt"
    std::wstring lastFolderName; ///< "b"
    std::wstring wholeFolder;    ///< "/a/b/"
};

/// Splits the full form of the path. One that names an existing folder has no name and no extension.
bool SplitPath(const std::wstring& path, PathParts& parts);
/// The full path with another extension, given with its point; empty when the path cannot be split.
std::wstring ChangePathExtension(const std::wstring& path, const std::wstring& extension);

/// Where PathAppendName puts its text.
enum class NameAffix { Prefix = 0, Suffix = 1, Both = 2 };

/// The absolute path of a sibling: "/x/song.mp3" with the suffix "_1" gives "/x/song_1.mp3". On failure `result` says
/// why.
bool PathAppendName(std::wstring path, const std::wstring& text, NameAffix operation, std::wstring& result);

/// Ends a text that is not empty with a slash.
void EnsureTrailingSlash(std::wstring& path);
inline void NormalizeDirPath(std::wstring& path) {
    EnsureTrailingSlash(path);
}
/// Removes one trailing slash, unless that is the root, and returns a copy.
std::wstring RemoveTrailingSlash(std::wstring& path);

/// Drops doubled and trailing slashes.
void NormalizePathForCompare(std::wstring& path);
std::wstring NormalizedPathForCompare(std::wstring path);
/// Compares the texts, not the files. An empty path equals nothing.
bool IsSamePath(const std::wstring& a, const std::wstring& b);

/// Makes the path absolute and resolves "." and "..". False, and an empty result, for a null or empty path.
bool GetFullPath(const wchar_t* path, std::wstring& fullPath);
bool GetFullPath(const std::wstring& path, std::wstring& fullPath);

// To and from the notation with backslashes, for texts that are exchanged with other systems. No function here takes
// such a text as a path.
void ToBackslashes(std::wstring& text);
/// The two backslashes that start a network path stay.
std::wstring ToSlashes(std::wstring text);
bool GetFullPathBackslashed(const wchar_t* path, std::wstring& fullPath);

} // namespace mivo
