#include "foundation/files/unique_name.h"

#include <limits>

#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"

namespace mivo {
namespace {

std::wstring FindFreeName(const std::wstring& path, const wchar_t* suffix, bool (*isTaken)(const std::wstring&)) {
    const std::wstring stem = GetPathFolder(path) + GetPathTitle(path) + suffix;
    std::wstring candidate = path;
    for (int n = 0; n < std::numeric_limits<int>::max() && isTaken(candidate); ++n) {
        // The first number is 0, not 1, as in the names that the program has always given.
        candidate = stem + (n > 0 ? L"(" + std::to_wstring(n - 1) + L")" : L"") + GetPathExtension(path);
    }
    return candidate;
}

} // namespace

std::wstring MakeUniqueConvertFileName(const std::wstring& path, bool addSuffix) {
    return FindFreeName(path, addSuffix ? L"_convert" : L"", [](const std::wstring& candidate) {
        return os::CreateNewFile(ToPath(candidate)) == std::errc::file_exists;
    });
}

std::wstring MakeUniqueFileName(const std::wstring& path, bool addSuffix) {
    return FindFreeName(path, addSuffix ? L"_mivoAudio" : L"", FileExists);
}

} // namespace mivo
