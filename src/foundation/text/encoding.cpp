#include "foundation/text/encoding.h"

#include "platform/os/utf8.h"

namespace mivo {

std::wstring Utf8ToWide(std::string_view text) {
    return os::DecodeUtf8(text);
}

std::string WideToUtf8(std::wstring_view text) {
    return os::EncodeUtf8(text);
}

std::filesystem::path ToPath(std::wstring_view path) {
    return WideToUtf8(path);
}

std::wstring FromPath(const std::filesystem::path& path) {
    return Utf8ToWide(path.native());
}

} // namespace mivo
