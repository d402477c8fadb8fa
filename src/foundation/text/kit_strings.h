#pragma once

#include "foundation/text/encoding.h"

namespace mivo {

/// The text type of the UI kit.
using SStringW = std::wstring;

inline SStringW Utf8ToSStringW(std::string_view text) {
    return Utf8ToWide(text);
}

inline std::string SStringWToUtf8(std::wstring_view text) {
    return WideToUtf8(text);
}

/// The OEM code page is UTF-8.
inline std::string SStringWToOem(std::wstring_view text) {
    return WideToUtf8(text);
}

} // namespace mivo
