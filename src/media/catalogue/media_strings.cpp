/*
 * Finds file extensions, converts encodings through the shared text functions, measures files and
 * splits texts; the functions share no state.
 */
#include "media/catalogue/media_strings.h"

#include <filesystem>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

template <class Text>
Text ExtensionOf(const Text& path) {
    // Searching for both marks at once keeps a dot in a folder name out: "a.b/c" stops at the
    // slash and gives an empty text, while "x.tar.gz" gives "gz".
    const std::size_t mark = path.find_last_of(Text{'.', '/'});
    return mark == Text::npos || path[mark] == '/' ? Text() : path.substr(mark + 1);
}

} // namespace

std::wstring GetFileExtension(const std::wstring& path) {
    return ExtensionOf(path);
}

std::string GetFileExtensionNarrow(const std::string& path) {
    return ExtensionOf(path);
}

std::wstring MediaUtf8ToWide(const std::string& text) {
    return Utf8ToWide(text.c_str());
}

std::wstring MediaOemToWide(const std::string& text) {
    return DecodeText(text.c_str());
}

std::string MediaWideToUtf8(const std::wstring& text) {
    return WideToUtf8(text.c_str());
}

std::string MediaWideToOem(const std::wstring& text) {
    return WideToAnsi(text.c_str());
}

std::int64_t MediaFileSize(const std::wstring& path) {
    std::error_code error;
    // The overload with an error code reports a failure there instead of throwing, and any failure
    // becomes 0.
    const std::uintmax_t size = std::filesystem::file_size(ToPath(path), error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::vector<std::wstring> SplitText(std::wstring text, const std::wstring& separators) {
    if (separators.empty()) {
        return {};
    }
    std::vector<std::wstring> pieces;
    for (std::size_t cut; (cut = text.find_first_of(separators)) != std::wstring::npos;) {
        pieces.push_back(text.substr(0, cut));
        // With ", " as separators, "a, b" is cut at index 1 and loses three characters, leaving
        // "b".
        text.erase(0, cut + separators.size());
    }
    pieces.push_back(std::move(text));
    return pieces;
}

} // namespace mivo
