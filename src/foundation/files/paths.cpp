#include "foundation/files/paths.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"

namespace mivo {
namespace {

std::wstring WithoutTrailingSlash(std::wstring path) {
    return RemoveTrailingSlash(path);
}

std::wstring AddAffix(const std::wstring& stem, const std::wstring& text, NameAffix operation) {
    switch (operation) {
    case NameAffix::Prefix:
        return text + stem;
    case NameAffix::Suffix:
        return stem + text;
    case NameAffix::Both:
        return text + stem + text;
    }
    throw std::invalid_argument("未知路径操作类型," + std::to_string(static_cast<int>(operation)));
}

} // namespace

std::wstring GetFolderOfPath(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring GetFileTitleOfPath(const std::wstring& path) {
    return GetFileNameOfPath(path, true);
}

std::wstring GetExtensionOfPath(const std::wstring& path) {
    return GetPathExtension(path).erase(0, 1);
}

std::wstring GetPathExtension(const std::wstring& path) {
    return GetFileNameOfPath(path).substr(GetFileTitleOfPath(path).size());
}

std::wstring GetFileNameOfPath(const std::wstring& path, bool stripExtension) {
    const std::wstring name = path.substr(GetFolderOfPath(path).size());
    return stripExtension ? name.substr(0, name.rfind(L'.')) : name;
}

std::wstring GetParentFolder(const std::wstring& path) {
    return WithoutTrailingSlash(GetFolderOfPath(path));
}

std::wstring GetDirectoryOfPath(const std::wstring& path) {
    return IsDirectory(path) ? path : GetFolderOfPath(path);
}

bool GetUpperFolder(const std::wstring& path, std::wstring& folder) {
    const std::wstring trimmed = NormalizedPathForCompare(path);
    std::wstring upper = GetFolderOfPath(trimmed);
    if (trimmed.size() < 2 || upper.empty()) {
        return false;
    }
    folder = std::move(upper);
    return true;
}

bool GetLastPathElement(const std::wstring& path, std::wstring& element) {
    const std::wstring trimmed = NormalizedPathForCompare(path);
    element = GetFolderOfPath(trimmed).empty() ? std::wstring() : GetFileNameOfPath(trimmed);
    return !element.empty();
}

bool SplitPath(const std::wstring& path, PathParts& parts) {
    std::wstring full;
    const bool found = GetFullPath(path, full);
    parts = {};
    if (!found) {
        return false;
    }
    if (IsDirectory(full)) {
        NormalizeDirPath(full);
    }
    parts.drive = L"/";
    parts.wholeFolder = GetFolderOfPath(full);
    parts.folder = parts.wholeFolder.substr(parts.drive.size());
    parts.name = GetFileTitleOfPath(full);
    parts.extension = GetPathExtension(full);
    GetLastPathElement(parts.wholeFolder, parts.lastFolderName);
    return true;
}

std::wstring ChangePathExtension(const std::wstring& path, const std::wstring& extension) {
    PathParts parts;
    return SplitPath(path, parts) ? parts.wholeFolder + parts.name + extension : std::wstring();
}

bool PathAppendName(std::wstring path, const std::wstring& text, NameAffix operation, std::wstring& result) {
    try {
        NormalizePathForCompare(path);
        path = FromPath(std::filesystem::absolute(ToPath(path)));
        result = GetFolderOfPath(path) + AddAffix(GetFileTitleOfPath(path), text, operation) + GetPathExtension(path);
        return true;
    } catch (const std::exception& error) {
        result = L"PathAppendName->" + ExceptionTextAnsi(error);
        return false;
    }
}

void EnsureTrailingSlash(std::wstring& path) {
    if (!path.empty() && path.back() != L'/') {
        path += L'/';
    }
}

std::wstring RemoveTrailingSlash(std::wstring& path) {
    if (path.size() > 1 && path.back() == L'/') {
        path.pop_back();
    }
    return path;
}

void NormalizePathForCompare(std::wstring& path) {
    const auto bothSlashes = [](wchar_t a, wchar_t b) { return a == L'/' && b == L'/'; };
    path.erase(std::unique(path.begin(), path.end(), bothSlashes), path.end());
    RemoveTrailingSlash(path);
}

std::wstring NormalizedPathForCompare(std::wstring path) {
    NormalizePathForCompare(path);
    return path;
}

bool IsSamePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && NormalizedPathForCompare(a) == NormalizedPathForCompare(b);
}

bool GetFullPath(const wchar_t* path, std::wstring& fullPath) {
    return GetFullPath(std::wstring(path ? path : L""), fullPath);
}

bool GetFullPath(const std::wstring& path, std::wstring& fullPath) {
    std::error_code error;
    fullPath = FromPath(std::filesystem::absolute(ToPath(path), error).lexically_normal());
    if (fullPath == L"//") {
        fullPath = L"/"; // The one doubled slash that normalising keeps; on Linux it is the root too.
    }
    return !fullPath.empty();
}

void ToBackslashes(std::wstring& text) {
    std::ranges::replace(text, L'/', L'\\');
}

std::wstring ToSlashes(std::wstring text) {
    std::replace(text.begin() + (text.starts_with(L"\\\\") ? 2 : 0), text.end(), L'\\', L'/');
    return text;
}

bool GetFullPathBackslashed(const wchar_t* path, std::wstring& fullPath) {
    const bool found = GetFullPath(path, fullPath);
    ToBackslashes(fullPath);
    return found;
}

} // namespace mivo
